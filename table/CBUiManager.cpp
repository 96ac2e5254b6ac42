/*
 * Dresses the table's screen and handles leaving it. Start shrinks the circle, applies the chosen
 * background, speed, levels and profile, then connects the back key and ad clicks; the ad manager
 * must exist by then. Both connections lead to a question on the back panel, whose callback runs
 * GoBackToMainMenu. The remaining methods are small setters for notices, glows, levels and the
 * turn cue.
 */
#include "table/CBUiManager.h"

#include "common/AdManager.h"
#include "common/AvatarProfileSystem.h"
#include "common/GameProfileSystem.h"
#include "common/PlaySettings.h"
#include "common/TableProfiles.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/TextLabel.h"
#include "menu/BackPanel.h"
#include "menu/BigCircle.h"
#include "menu/SceneOpener.h"
#include "table/Rules.h"

namespace table {

// The nodes are borrowed as plain pointers and must outlive this component. Level labels and the
// player seat's nodes may be null, as their users check for it; the glow nodes may not.
template <class Rules>
CBUiManagerT<Rules>::CBUiManagerT(engine::Engine& e, engine::Node& note, engine::TextLabel& noteText,
                                  std::array<engine::Node*, 4> glows, engine::Image& background,
                                  std::array<engine::TextLabel*, 4> levelLabels, PlayerSeatNodes seat)
    : Component(e), notification(&note), notificationText(&noteText), playerGlowParticles(glows),
      gameBackground(&background), botLevelTexts(levelLabels), playerSeat(seat) {}

template <class Rules>
void CBUiManagerT<Rules>::Start() {
  // The circle is optional here, so a table started without one still sets itself up.
  if (auto* circle = Mainmenu::BigCircle::instance.get()) circle->BigCircleShrink(nullptr);
  Common::AdManager::instance->RequestBannerAd();
  SetBackground();
  SetGameSpeed();
  // Until the first deal takes its levels, the labels show the levels chosen.
  const auto* play = Common::PlaySettings::instance.get();
  // Seat 0 is the player and has no bot level, hence the start at 1.
  for (int seat = 1; seat < 4; ++seat) ShowBotLevel(seat, play ? play->LevelOfSeat(seat) : Common::BotLevel::Normal);
  ShowPlayerProfile();
  ShowTurnCue(false);
  backKey_ = engine_.input.backKey.Connect([this] { ShowBackPanel(); });
  adClicked_ = Common::AdManager::instance->onAdClicked.Connect(
      [this](const Common::AdClick& click) { OfferPromotedTables(click); });
}

template <class Rules>
void CBUiManagerT<Rules>::OfferPromotedTables(const Common::AdClick& click) {
  const auto* profile = Common::GameProfileSystem::instance->GetCurrentGameProfile();
  // With no profile selected, the rule set of this table decides which game's tables are offered.
  const bool callBreak = profile ? profile->isCallBreak : Rules::kIsCallBreak;
  // Only a single table is named; none or several read as "the new tables". The size test also
  // keeps front() off an empty list.
  const std::string where = click.tables.size() == 1 ? Common::TableName(click.tables.front()) : "the new tables";
  // Leaving ends this game as the way home does, so the player is asked first.
  Mainmenu::BackPanel::instance->ShowBackPanel(
      "Leave this game for " + where + "?", [this, selection = Mainmenu::SceneOpener::TableSelection{callBreak, click.tables}] {
        // The selection was copied when the question was put, because the click is only borrowed
        // for that call. It is handed over before leaving so that it is in place when the menu
        // loads.
        Mainmenu::SceneOpener::instance->OpenTableSelectionNext(selection);
        GoBackToMainMenu();
      });
}

template <class Rules>
void CBUiManagerT<Rules>::SetNotification(const std::string& text) {
  notification->SetActive(true);
  notificationText->SetText(text);
}

template <class Rules>
void CBUiManagerT<Rules>::HideNotificationText() {
  notification->SetActive(false);
}

template <class Rules>
void CBUiManagerT<Rules>::ShowPlayerGlowParticle(int playerIndex, bool allOff) {
  // One pass lights one seat and darkens the rest, so callers need not clear the former one: index
  // 2 leaves just seat 2 lit. With allOff, or an index outside 0 to 3, none is lit.
  for (int i = 0; i < 4; ++i) playerGlowParticles[static_cast<std::size_t>(i)]->SetActive(!allOff && i == playerIndex);
}

template <class Rules>
void CBUiManagerT<Rules>::SetBackground() {
  // Without a profile the picture already in the scene stays.
  if (const auto* profile = Common::GameProfileSystem::instance->GetCurrentGameProfile())
    gameBackground->SetPicture(profile->background);
}

template <class Rules>
void CBUiManagerT<Rules>::SetGameSpeed() {
  const auto* play = Common::PlaySettings::instance.get();
  const double speed = play ? play->GetGameSpeed() : 1;
  // Returning on a refusal keeps the info line below for speeds the clock has accepted.
  if (!engine_.clockRate.Set(speed)) {
    engine_.log.Error("table: game speed " + std::to_string(speed) + " refused");
    return;
  }
  engine_.log.Info(std::string("table: game speed ") + Common::PlaySettings::GameSpeedName(speed));
}

template <class Rules>
void CBUiManagerT<Rules>::ShowBotLevel(int seat, Common::BotLevel level) {
  // A seat out of range or without a label is ignored, so callers need not know which seats have
  // one.
  if (seat < 0 || seat >= 4) return;
  engine::TextLabel* label = botLevelTexts[static_cast<std::size_t>(seat)];
  if (!label) return;
  switch (level) {
    case Common::BotLevel::Easy: label->SetText("Easy"); break;
    case Common::BotLevel::Hard: label->SetText("Hard"); break;
    case Common::BotLevel::Expert: label->SetText("Expert"); break;
    // Covers Normal and also any value outside the named levels.
    default: label->SetText("Normal"); break;
  }
}

template <class Rules>
void CBUiManagerT<Rules>::ShowPlayerProfile() {
  auto& store = engine_.Store();
  if (playerSeat.name) {
    // The name is written before the avatar checks, so a missing avatar image or avatar system
    // does not hold it back.
    const std::string name = store.GetString(Common::AvatarProfileSystem::PlayerNameKey, "");
    playerSeat.name->SetText(name.empty() ? "You" : name);
  }
  const auto* avatars = Common::AvatarProfileSystem::instance.get();
  if (!playerSeat.avatar || !avatars) return;
  int index = store.GetInt(Common::AvatarProfileSystem::PlayerAvatarKey, 3);
  if (!avatars->IsAvatarIndex(index)) index = 3;  // the fallback avatar, as everywhere
  // The index is tested again because 3 itself can be refused, for instance with only two avatars;
  // the picture then stays as it is. With six avatars, a stored 9 becomes 3.
  if (avatars->IsAvatarIndex(index)) playerSeat.avatar->SetPicture(avatars->allAvatars[static_cast<std::size_t>(index)]);
}

template <class Rules>
void CBUiManagerT<Rules>::ShowTurnCue(bool shown) {
  if (playerSeat.turnCue) playerSeat.turnCue->SetActive(shown);
}

template <class Rules>
void CBUiManagerT<Rules>::ShowBackPanel() {
  Mainmenu::BackPanel::instance->ShowBackPanel("Go back to mainmenu !!", [this] { GoBackToMainMenu(); });
}

template <class Rules>
void CBUiManagerT<Rules>::GoBackToMainMenu() {
  // The menu is loaded from the circle's callback, which captures nothing and so does not depend
  // on this component still being alive.
  Mainmenu::BigCircle::instance->BigCircleExplode([] { Mainmenu::SceneOpener::instance->LoadMainmenu(); });
}

template class CBUiManagerT<CallBreakRules>;
template class CBUiManagerT<CallBridgeRules>;

}  // namespace table
