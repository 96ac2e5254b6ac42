#pragma once
// The yes/no back dialog: a question over a dimmed screen; yes runs the action
// given with the question (it leaves the screen or the app), no closes it.
// One per scene; each scene's dialog takes over the instance.

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/FadeGroup.h"
#include "engine/Instance.h"
#include "engine/Scene.h"
#include "engine/TextLabel.h"
#include "menu/PanelMotion.h"

namespace Mainmenu {

class BackPanel final : public engine::Component, public engine::ScreenInstance<BackPanel> {
 public:
  // Where the body rests while closed, and where it shows.
  static constexpr float kHiddenY = 1500;
  static constexpr float kShownY = 0;

  // A dialog with its dimming overlay, its body and its question label.
  BackPanel(engine::Engine& e, engine::FadeGroup& overlay, engine::Node& body, engine::TextLabel& question);

  // Becomes the instance if none is set.
  void Awake() override;
  // Opens the dialog asking text; yes will run callBack.
  void ShowBackPanel(std::string text, std::function<void()> callBack);
  // Closes the dialog.
  void HideBackPanel();
  // Runs the action given with the question; the dialog stays open.
  void OnYesButtonClick();
  // Closes the dialog; nothing else changes.
  void OnNoButtonClick();

 private:
  // The question.
  engine::TextLabel& backPanelText;
  // What yes does; replaced by every ShowBackPanel.
  std::function<void()> yesAction;
  // Moves the overlay and the body.
  PanelMotion motion_;
};

// Lays out the back dialog under a full-screen parent, closed (body at 1500,
// overlay off); its buttons are BackPanel/Body/Yes and BackPanel/Body/No.
BackPanel& AddBackPanel(engine::Scene& scene, engine::Node& parent);

}  // namespace Mainmenu
