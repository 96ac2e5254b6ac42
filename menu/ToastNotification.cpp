#include "menu/ToastNotification.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Layout.h"
#include "menu/SaveWarning.h"

namespace Mainmenu {

ToastNotification::ToastNotification(engine::Engine& e, engine::Node& bar, engine::TextLabel& text)
    : Component(e), panelRect(bar), toastText(text) {}

void ToastNotification::Awake() { ClaimInstance(this); }

void ToastNotification::ShowToast(std::string message, float toastStayTime) {
  toastTween.Kill();  // its slide-out is never scheduled
  toastText.SetText(std::move(message));
  const double stay = std::max(0.0f, toastStayTime);
  toastTween = engine_.tweens.MoveAnchoredY(panelRect, kShownY, 1.25).SetEase(engine::Ease::OutBack);
  toastTween.OnComplete([this, stay] { SlideOut(stay); });
}

void ToastNotification::SlideOut(double delay) {
  std::erase_if(slideOuts_, [](const engine::Tween& t) { return !t.IsActive(); });
  slideOuts_.push_back(engine_.tweens.MoveAnchoredY(panelRect, kHiddenY, 1).SetDelay(delay));
}

void ToastNotification::HideToast() {
  // Nothing scheduled earlier may bring the bar back once it is asked away.
  toastTween.Kill();
  for (auto& slideOut : slideOuts_) slideOut.Kill();
  slideOuts_.clear();
  SlideOut(0);
}

ToastNotification& AddToastNotification(engine::Scene& scene, engine::Node& parent) {
  engine::Node& bar = parent.AddChild("Toast");
  bar.SetAnchor({0.5f, 0});  // shown at 0: resting on the bottom edge
  bar.SetPivot({0.5f, 0});
  bar.SetSize({1100, 120});
  bar.SetAnchoredPosition({0, ToastNotification::kHiddenY});
  bar.AddImage("ui/toast");
  engine::TextLabel& text = engine::layout::Label(bar, "Text", "", {0, 0}, {1040, 100}, 44);
  ToastNotification& toast = scene.Add<ToastNotification>(bar, text);
  // Every scene with a toast warns on it when progress cannot be saved.
  scene.Add<SaveWarning>(toast);
  return toast;
}

}  // namespace Mainmenu
