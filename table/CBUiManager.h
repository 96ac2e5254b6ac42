#pragma once
// The table screen around the cards: the status line, the seat glows, the
// bots' level labels, the table's background and pace, and the way back to
// the main menu (the back key, or the on-screen back button).

#include <array>
#include <string>

#include "common/AdClick.h"
#include "common/BotLevel.h"
#include "engine/Component.h"
#include "engine/Instance.h"
#include "engine/Signal.h"

namespace engine {
class Image;
class Node;
class TextLabel;
}  // namespace engine

namespace table {

// The player's own place at the table: avatar, name and the cue that it is the player's turn.
struct PlayerSeatNodes {
  engine::Image* avatar = nullptr;
  engine::TextLabel* name = nullptr;
  engine::Node* turnCue = nullptr;
};

template <class Rules>
class CBUiManagerT : public engine::Component, public engine::ScreenInstance<CBUiManagerT<Rules>> {
 public:
  CBUiManagerT(engine::Engine& e, engine::Node& notification, engine::TextLabel& notificationText,
               std::array<engine::Node*, 4> glows, engine::Image& background,
               std::array<engine::TextLabel*, 4> levelLabels = {}, PlayerSeatNodes playerSeat = {});
  void Awake() override { this->ClaimInstance(this); }
  // The table starts: uncover it, ask for the banner, set the background, run
  // the clock at the chosen game speed and show the bots' levels as chosen.
  void Start() override;

  engine::Node* notification;
  engine::TextLabel* notificationText;
  std::array<engine::Node*, 4> playerGlowParticles;
  engine::Image* gameBackground;

  void SetNotification(const std::string& text);
  void HideNotificationText();
  // allOff: every glow off; otherwise glow i on exactly when i == playerIndex.
  void ShowPlayerGlowParticle(int playerIndex, bool allOff);
  void SetBackground();
  // Runs the table's clock at the game speed chosen in the settings (1 without them).
  void SetGameSpeed();
  // Shows a bot's level by its seat ("Easy", "Normal", "Hard" or "Expert"); the human's seat has no label.
  void ShowBotLevel(int seat, Common::BotLevel level);
  // The level labels by seat; none for seat 0.
  std::array<engine::TextLabel*, 4> botLevelTexts;
  void ShowBackPanel();
  void GoBackToMainMenu();
  // The player's avatar and name as stored (avatar 3 and "You" before any are).
  void ShowPlayerProfile();
  // Shows or hides the cue that the player's cards wait for a tap.
  void ShowTurnCue(bool shown);
  // An ad's play was tapped: asks whether to leave the game for the tables it
  // promotes; yes opens the menu's table selection at them.
  void OfferPromotedTables(const Common::AdClick& click);
  PlayerSeatNodes playerSeat;

 private:
  engine::Connection backKey_;
  engine::Connection adClicked_;
};

}  // namespace table
