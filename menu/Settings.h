#pragma once
// The settings panel: slides in from the right with the sound switch and the
// rows that choose the bots' level and the game speed, while a full-screen
// blocker catches taps outside it.

#include <array>

#include "common/BotLevel.h"
#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace engine {
class Image;
}

namespace Mainmenu {

// The choice buttons of the panel, in the order of their choices: Easy,
// Normal, Hard, Expert; and the speeds of PlaySettings::kGameSpeeds.
struct SettingsChoices {
  std::array<engine::Image*, 4> levels{};
  std::array<engine::Image*, 4> speeds{};
};

class Settings final : public engine::Component {
 public:
  // Where the panel rests while closed, and where it shows.
  static constexpr float kHiddenX = 505;
  static constexpr float kShownX = -545;

  // Pictures of a choice button shown selected, and not.
  static constexpr const char* kSelectedPicture = "ui/button-green";
  static constexpr const char* kUnselectedPicture = "ui/button-blue";

  // A panel with the two icons of the sound switch, the tap blocker and the choice buttons.
  Settings(engine::Engine& e, engine::Node& panelNode, engine::Node& onIcon, engine::Node& offIcon,
           engine::Node& blocker, SettingsChoices choices);

  // Shows the sound switch as the sound is now, and the choices as stored.
  void Start() override;
  // Opens the panel.
  void ShowSettingsPanel();
  // Closes the panel.
  void HideSettingPanel();
  // Turns sound off or on (the click is heard only when turning it off).
  void SoundOnOffButtonClick();
  // Chooses the bots' level (stored at once; the next deal plays at it).
  void BotLevelButtonClick(Common::BotLevel level);
  // Chooses the game speed (stored at once; the next table runs at it).
  void GameSpeedButtonClick(double speed);

 private:
  // Shows the stored choices selected in their rows.
  void ShowChoices();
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
  // The choice buttons' pictures.
  SettingsChoices choices_;
  // The panel's move now running, if any.
  engine::Tween move_;
};

// Lays out the settings panel under a full-screen parent, closed (panel at 505
// off the right edge, blocker off); its buttons are Settings/Panel/Sound,
// Settings/Panel/Close, Settings/Panel/BotLevel/{Easy,Normal,Hard,Expert} and
// Settings/Panel/GameSpeed/{1x,1.5x,2x,3x}.
Settings& AddSettings(engine::Scene& scene, engine::Node& parent);

}  // namespace Mainmenu
