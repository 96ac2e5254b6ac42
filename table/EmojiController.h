#pragma once
// Emoji reactions at the table, shared by both games: the player sends one from
// a slide-in panel; a bot may answer, and bots that win a trick now and then
// show a happy one.

#include <array>
#include <vector>

#include "engine/Component.h"
#include "engine/Instance.h"
#include "engine/Sequence.h"

namespace engine {
class Button;
class Node;
}  // namespace engine

namespace table {

class EmojiController : public engine::Component, public engine::ScreenInstance<EmojiController> {
 public:
  EmojiController(engine::Engine& e, std::vector<engine::Node*> emojis, std::array<engine::Node*, 4> seatAnchors,
                  std::vector<engine::Button*> buttons, engine::Node& panel);
  void Awake() override { ClaimInstance(this); }
  void Start() override { AddEmojiButtonListeners(); }

  std::vector<engine::Node*> allemojies;
  std::array<engine::Node*, 4> emojiParent;
  std::vector<engine::Button*> emojiButtons;
  engine::Node* emojiPanel;
  // The panel's height above the screen's bottom, shown and put away (below the edge).
  static constexpr float kPanelShownY = 25;
  static constexpr float kPanelHiddenY = -320;
  static inline const std::vector<int> positiveReactionEmojiNo{1, 2, 5, 6, 8, 9, 12, 14};
  static inline const std::vector<int> negativeReactionEmojiNo{0, 3, 4, 7, 10, 11, 12, 15};

  void AddEmojiButtonListeners();
  void ShowEmoji(int playerIndex, int emojiNo);
  void KillAll(int playerIndex);
  void ShowEmojiPanel();
  void HideEmojiPanel();
  // Waits, then with a chance of 1 in emojiProbability shows a random happy or unhappy emoji at the seat.
  engine::Sequence ShowBotEmoji(int botIndex, int emojiProbability, bool happy, float delay);
  void GiveReactionToPlayerEmoji(int playerEmojiNo);
  // Whether the panel is in (or on its way in).
  bool PanelShown() const { return panelShown_; }

 private:
  bool panelShown_ = false;
};

}  // namespace table
