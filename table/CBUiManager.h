#pragma once
// The table screen around the cards: the status line, the seat glows, the
// table's background, and the way back to the main menu (the back key, or the
// on-screen back button).

#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Instance.h"
#include "engine/Signal.h"

namespace engine {
class Image;
class Node;
class TextLabel;
}  // namespace engine

namespace table {

template <class Rules>
class CBUiManagerT : public engine::Component, public engine::ScreenInstance<CBUiManagerT<Rules>> {
 public:
  CBUiManagerT(engine::Engine& e, engine::Node& notification, engine::TextLabel& notificationText,
               std::array<engine::Node*, 4> glows, engine::Image& background);
  void Awake() override { this->ClaimInstance(this); }
  // The table starts: uncover it, ask for the banner, set the background.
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
  void ShowBackPanel();
  void GoBackToMainMenu();

 private:
  engine::Connection backKey_;
};

}  // namespace table
