/*
 * Asks a yes/no question over a dimmed scene. The caller hands over a question and an action; the
 * action is kept until the next question replaces it, and it runs only when yes is pressed. No and
 * the back key both end in the same closing step and leave the stored action unrun.
 */
#include "menu/BackPanel.h"

#include "engine/Engine.h"
#include "engine/Layout.h"
#include "menu/ClickSound.h"

namespace Mainmenu {

BackPanel::BackPanel(engine::Engine& e, engine::FadeGroup& overlay, engine::Node& body, engine::TextLabel& question)
    : Component(e),
      backPanelText(question),
      motion_(e.tweens, overlay, body) {
  motion_.CloseOnBack(e.ui, [this] { HideBackPanel(); });  // back says no
}

void BackPanel::Awake() { ClaimInstance(this); }

void BackPanel::ShowBackPanel(std::string text, std::function<void()> callBack) {
  PlayClick();
  backPanelText.SetText(std::move(text));
  yesAction = std::move(callBack);
  motion_.Open({0.7f, 0.5, kShownY, 0.6});
  engine_.log.Info("back dialog opened");
}

void BackPanel::HideBackPanel() {
  PlayClick();
  motion_.Close({0, 0.6, kHiddenY, 0.5});
  engine_.log.Info("back dialog closed");
}

void BackPanel::OnYesButtonClick() {
  PlayClick();
  // A copy: the action may open the dialog again, replacing the stored one.
  const auto action = yesAction;
  // An empty action is allowed: yes then only plays the click, and the dialog stays up.
  if (action) action();
}

void BackPanel::OnNoButtonClick() { HideBackPanel(); }

BackPanel& AddBackPanel(engine::Scene& scene, engine::Node& parent) {
  namespace layout = engine::layout;
  engine::Node& layer = layout::Box(parent, "BackPanel", {0, 0}, parent.Size());
  engine::FadeGroup& overlay = layout::Dimmer(layer, "Overlay", layer.Size());
  engine::Node& body = layout::Box(layer, "Body", {0, BackPanel::kHiddenY}, {900, 520}, "ui/panel");
  body.SetHoldsTapsInside(true);
  engine::TextLabel& question = layout::Label(body, "Question", "", {0, 90}, {820, 200}, 52);
  // Created before the buttons, because their handlers hold a reference to it and call it on every
  // press.
  BackPanel& panel = scene.Add<BackPanel>(overlay, body, question);
  layout::ButtonBox(body, "Yes", {-200, -150}, {300, 120}, "ui/button", "Yes", [&panel] { panel.OnYesButtonClick(); });
  // Two colours: yes (leave) is not mistaken for no (stay).
  layout::ButtonBox(body, "No", {200, -150}, {300, 120}, "ui/button-blue", "No", [&panel] { panel.OnNoButtonClick(); });
  return panel;
}

}  // namespace Mainmenu
