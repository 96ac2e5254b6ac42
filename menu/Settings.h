#pragma once
// The settings panel: slides in from the right with the sound switch, while a
// full-screen blocker catches taps outside it.

#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace Mainmenu {

class Settings final : public engine::Component {
 public:
  // Where the panel rests while closed, and where it shows.
  static constexpr float kHiddenX = 505;
  static constexpr float kShownX = -545;

  // A panel with the two icons of the sound switch and the tap blocker.
  Settings(engine::Engine& e, engine::Node& panelNode, engine::Node& onIcon, engine::Node& offIcon,
           engine::Node& blocker);

  // Shows the sound switch as the sound is now.
  void Start() override;
  // Opens the panel.
  void ShowSettingsPanel();
  // Closes the panel.
  void HideSettingPanel();
  // Turns sound off or on (the click is heard only when turning it off).
  void SoundOnOffButtonClick();

 private:
  // Shows exactly one icon of the switch.
  void ShowSwitch(bool on);
  // Moves the panel horizontally, replacing a move still running.
  void MovePanel(float x, double seconds, engine::Ease ease);

  // The panel, moved horizontally.
  engine::Node& panel;
  // The switch's icons; exactly one is visible.
  engine::Node& soundOn;
  engine::Node& soundOff;
  // Catches taps outside the panel while it is open.
  engine::Node& clickBlocker;
  // The panel's move now running, if any.
  engine::Tween move_;
};

// Lays out the settings panel under a full-screen parent, closed (panel at 505
// off the right edge, blocker off); its buttons are Settings/Panel/Sound and
// Settings/Panel/Close.
Settings& AddSettings(engine::Scene& scene, engine::Node& parent);

}  // namespace Mainmenu
