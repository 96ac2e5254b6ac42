/*
 * Shows emoji copies above the seats and slides the picker panel in and out. A button press hides
 * the panel, shows the chosen emoji at seat 0 and starts a delayed sequence in which one bot may
 * answer. The emoji and button lists are paired by index, and the mood lists hold indices into the
 * same emoji list.
 */
#include "table/EmojiController.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/FadeGroup.h"
#include "engine/Node.h"
#include "table/TableSound.h"

namespace table {
namespace {
// How long a shown emoji stays before it fades away by itself.
constexpr double kEmojiStay = 2.5;
}  // namespace

EmojiController::EmojiController(engine::Engine& e, std::vector<engine::Node*> emojis,
                                 std::array<engine::Node*, 4> seatAnchors, std::vector<engine::Button*> buttons,
                                 engine::Node& panel)
    : Component(e), allemojies(std::move(emojis)), emojiParent(seatAnchors), emojiButtons(std::move(buttons)),
      emojiPanel(&panel) {
  // The callback keeps this, so the controller has to live as long as the panel can call it. It
  // returns true only when it had a shown panel to put away.
  e.ui.SetBackAction(panel, [this] {
    if (!panelShown_) return false;
    HideEmojiPanel();
    return true;
  });
}

void EmojiController::AddEmojiButtonListeners() {
  // The shorter list sets the count, so a button without an emoji gets no listener.
  const int n = static_cast<int>(std::min(allemojies.size(), emojiButtons.size()));
  for (int i = 0; i < n; ++i) {
    emojiButtons[static_cast<std::size_t>(i)]->AddListener([this, i] {
      HideEmojiPanel();
      PlaySound(Common::SoundName::Click);
      ShowEmoji(0, i);
      GiveReactionToPlayerEmoji(i);
    });
  }
}

void EmojiController::KillAll(int playerIndex) {
  emojiParent[static_cast<std::size_t>(playerIndex)]->DestroyChildren();
}

void EmojiController::ShowEmoji(int playerIndex, int emojiNo) {
  if (emojiNo < 0 || emojiNo >= static_cast<int>(allemojies.size())) return;
  // Clearing the seat first keeps a new emoji from being drawn over the previous one.
  KillAll(playerIndex);
  engine::Node& copy = allemojies[static_cast<std::size_t>(emojiNo)]->CloneUnder(*emojiParent[static_cast<std::size_t>(playerIndex)]);
  copy.SetActive(true);
  copy.SetScale({170, 170});
  copy.SetLocalPosition({0, 0});
  // The emoji's own life: it fades out after a while and removes itself.
  auto& group = copy.GetFadeGroup() ? *copy.GetFadeGroup() : copy.AddFadeGroup(1);
  engine_.tweens.Fade(group, 0, 0.5).SetDelay(kEmojiStay).OnComplete([&copy] { engine::Node::Destroy(copy); });
}

void EmojiController::ShowEmojiPanel() {
  // The flag changes before the slide ends, so a back action in mid-slide already counts the panel
  // as shown.
  panelShown_ = true;
  engine_.tweens.MoveAnchoredY(*emojiPanel, 60, 0.5).SetEase(engine::Ease::OutBack);
}

void EmojiController::HideEmojiPanel() {
  panelShown_ = false;
  engine_.tweens.MoveAnchoredY(*emojiPanel, -240, 0.5);
}

engine::Sequence EmojiController::ShowBotEmoji(int botIndex, int emojiProbability, bool happy, float delay) {
  co_await engine::Wait(delay);
  // With emojiProbability 4 the draw is 0 to 3 and only 1 goes on, one time in four.
  if (engine_.random.Range(0, emojiProbability) != 1) co_return;
  const auto& list = happy ? positiveReactionEmojiNo : negativeReactionEmojiNo;
  ShowEmoji(botIndex, list[static_cast<std::size_t>(engine_.random.Range(0, static_cast<int>(list.size())))]);
}

void EmojiController::GiveReactionToPlayerEmoji(int playerEmojiNo) {
  // Draws 1 to 3, so seat 0, where the player's own emoji appears, is never picked.
  const int bot = engine_.random.Range(1, 4);
  const bool happy = std::find(positiveReactionEmojiNo.begin(), positiveReactionEmojiNo.end(), playerEmojiNo) ==
                     positiveReactionEmojiNo.end();
  StartSequence(ShowBotEmoji(bot, 4, happy, 2.5f));
}

}  // namespace table
