#pragma once
// A one-line message that slides up, holds for a while and slides away. One
// per scene; each scene's toast takes over the instance.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Instance.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/TextLabel.h"
#include "engine/Tween.h"

namespace Mainmenu {

class ToastNotification final : public engine::Component, public engine::ScreenInstance<ToastNotification> {
 public:
  // Where the bar rests while hidden, and where it shows.
  static constexpr float kHiddenY = -1000;
  static constexpr float kShownY = 0;
  // How long the app's toasts stay.
  static constexpr float kStaySeconds = 1.5f;

  // A toast moving the bar and writing into its label.
  ToastNotification(engine::Engine& e, engine::Node& bar, engine::TextLabel& text);

  // Becomes the instance if none is set.
  void Awake() override;
  // Shows the message: in over 1.25 s, holds toastStayTime seconds, out over
  // 1 s. A toast still moving in is replaced; one already holding slides out on
  // its own schedule.
  void ShowToast(std::string message, float toastStayTime);
  // Slides the bar out at once.
  void HideToast();

 private:
  // Moves the bar out over 1 s after the delay.
  void SlideOut(double delay);

  // The toast bar, moved vertically.
  engine::Node& panelRect;
  // The message.
  engine::TextLabel& toastText;
  // The show-move of the latest toast.
  engine::Tween toastTween;
  // Slide-outs scheduled and not yet over, for HideToast only.
  std::vector<engine::Tween> slideOuts_;
};

// Lays out the toast bar at the bottom of a full-screen parent, hidden at
// -1000, with the scene's warning that progress cannot be saved (SaveWarning).
ToastNotification& AddToastNotification(engine::Scene& scene, engine::Node& parent);

}  // namespace Mainmenu
