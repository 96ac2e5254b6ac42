#include "menu/Settings.h"

#include "common/AudioManager.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "menu/ClickSound.h"

namespace Mainmenu {

Settings::Settings(engine::Engine& e, engine::Node& panelNode, engine::Node& onIcon, engine::Node& offIcon,
                   engine::Node& blocker)
    : Component(e), panel(panelNode), soundOn(onIcon), soundOff(offIcon), clickBlocker(blocker) {}

void Settings::Start() {
  const auto* audio = Common::AudioManager::instance.get();
  ShowSwitch(!audio || audio->soundON);
}

void Settings::ShowSwitch(bool on) {
  soundOn.SetActive(on);
  soundOff.SetActive(!on);
}

void Settings::MovePanel(float x, double seconds, engine::Ease ease) {
  move_.Kill();
  move_ = engine_.tweens.MoveAnchoredX(panel, x, seconds).SetEase(ease);
}

void Settings::ShowSettingsPanel() {
  PlayClick();
  clickBlocker.SetActive(true);
  MovePanel(kShownX, 1, engine::Ease::OutBack);
}

void Settings::HideSettingPanel() {
  PlayClick();
  clickBlocker.SetActive(false);
  MovePanel(kHiddenX, 0.45, engine::Ease::Default);
}

void Settings::SoundOnOffButtonClick() {
  PlayClick();
  auto* audio = Common::AudioManager::instance.get();
  if (!audio) {
    engine_.log.Error("settings: no audio service to switch");
    return;
  }
  audio->soundON = !audio->soundON;
  ShowSwitch(audio->soundON);
}

Settings& AddSettings(engine::Scene& scene, engine::Node& parent) {
  namespace layout = engine::layout;
  engine::Node& layer = layout::Box(parent, "Settings", {0, 0}, parent.Size());
  engine::Node& blocker = layout::Box(layer, "ClickBlocker", {0, 0}, layer.Size(), "ui/blocker");
  blocker.GetImage()->SetAlpha(0);
  blocker.GetImage()->SetBlocksTaps(true);
  blocker.SetActive(false);
  engine::Node& panel = layer.AddChild("Panel");
  panel.SetAnchor({1, 0.5f});  // off the right edge at 505, in view at -545
  panel.SetSize({520, 760});
  panel.SetAnchoredPosition({Settings::kHiddenX, 0});
  panel.AddImage("ui/panel");
  layout::Label(panel, "Title", "Settings", {0, 300}, {440, 80}, 52).SetBold(true);
  layout::Label(panel, "SoundCaption", "Sound", {0, 130}, {440, 60}, 40);
  engine::Node& sound = layout::Box(panel, "Sound", {0, 0}, {170, 170});
  engine::Node& on = layout::Box(sound, "On", {0, 0}, {170, 170}, "ui/sound-on");
  engine::Node& off = layout::Box(sound, "Off", {0, 0}, {170, 170}, "ui/sound-off");
  Settings& settings = scene.Add<Settings>(panel, on, off, blocker);
  sound.AddButton().AddListener([&settings] { settings.SoundOnOffButtonClick(); });
  layout::ButtonBox(panel, "Close", {200, 320}, {90, 90}, "ui/close", {}, [&settings] { settings.HideSettingPanel(); });
  return settings;
}

}  // namespace Mainmenu
