/*
 * Lays out the settings panel, slides it in and out, and keeps its sound switch and its two rows
 * of choices in step with the audio and play settings services. AddSettings builds the nodes, then
 * the component, then the listeners that call it. A tap on a choice stores it in the service and
 * redraws from there, so the service holds the state and the panel only mirrors it. Either service
 * may be absent: the panel then shows defaults, and a tap is logged and changes nothing.
 */
#include "menu/Settings.h"

#include "common/AudioManager.h"
#include "common/PlaySettings.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "menu/ClickSound.h"

namespace Mainmenu {

namespace {

namespace layout = engine::layout;

// This order ties three things together by index: the captions, the button images in
// SettingsChoices and the level each button stores. A change here needs the same change in
// kLevelCaptions.
constexpr std::array<Common::BotLevel, 4> kLevels{Common::BotLevel::Easy, Common::BotLevel::Normal,
                                                  Common::BotLevel::Hard, Common::BotLevel::Expert};
// The buttons' names and captions, in the order of kLevels and PlaySettings::kGameSpeeds.
constexpr std::array<const char*, 4> kLevelCaptions{"Easy", "Normal", "Hard", "Expert"};
// These are only texts: button i stores PlaySettings::kGameSpeeds[i] whatever its caption says, so
// the two lists must agree in order and values.
constexpr std::array<const char*, 4> kSpeedCaptions{"1x", "1.5x", "2x", "3x"};

// The choices as stored, or the defaults while there is no settings service.
Common::BotLevel StoredLevel() {
  const auto* play = Common::PlaySettings::instance.get();
  return play ? play->GetBotLevel() : Common::BotLevel::Normal;
}
double StoredSpeed() {
  const auto* play = Common::PlaySettings::instance.get();
  return play ? play->GetGameSpeed() : 1;
}

// Shows a choice button selected or not: its picture, and a bold caption when selected.
void ShowSelected(engine::Image* button, bool selected) {
  // A missing image is skipped, and so is a missing caption below, so a partly laid-out row can
  // still be shown.
  if (!button) return;
  button->SetPicture(selected ? Settings::kSelectedPicture : Settings::kUnselectedPicture);
  if (engine::Node* caption = button->GetNode().Find("Caption"))
    if (engine::TextLabel* text = caption->GetText()) text->SetBold(selected);
}

// A row of choice buttons under a caption, centred, each `width` wide with a gap between.
template <std::size_t N>
std::array<engine::Image*, N> AddChoiceRow(engine::Node& panel, const char* name, const char* caption, float y,
                                           const std::array<const char*, N>& captions, float width) {
  constexpr float kGap = 12;
  layout::Label(panel, std::string(name) + "Caption", caption, {0, y + 75}, {440, 50}, 38);
  // The last gap is taken off again: four buttons of 120 with gaps of 12 make 4 * 132 - 12 = 516,
  // which fits the 600 wide panel.
  engine::Node& row = layout::Box(panel, name, {0, y}, {static_cast<float>(N) * (width + kGap) - kGap, 80});
  std::array<engine::Image*, N> images{};
  for (std::size_t i = 0; i < N; ++i) {
    // Centres lie evenly around zero: for four buttons of 120 they are -198, -66, 66 and 198.
    const float x = (static_cast<float>(i) - static_cast<float>(N - 1) / 2) * (width + kGap);
    // No action is bound yet, because the Settings component is created only after the rows;
    // AddSettings adds the listeners through the returned images.
    engine::Node& button =
        layout::ButtonBox(row, captions[i], {x, 0}, {width, 80}, Settings::kUnselectedPicture, captions[i], nullptr, 32);
    images[i] = button.GetImage();
  }
  return images;
}

}  // namespace

Settings::Settings(engine::Engine& e, engine::Node& panelNode, engine::Node& onIcon, engine::Node& offIcon,
                   engine::Node& blocker, SettingsChoices choices)
    : Component(e), panel(panelNode), soundOn(onIcon), soundOff(offIcon), clickBlocker(blocker), choices_(choices) {
  // The blocker is on exactly while the panel is open.
  e.ui.SetBackAction(clickBlocker, [this] {
    HideSettingPanel();
    return true;
  });
}

void Settings::Start() {
  const auto* audio = Common::AudioManager::instance.get();
  // Without an audio service the switch shows sound as on.
  ShowSwitch(!audio || audio->soundON);
  ShowChoices();
}

void Settings::ShowChoices() {
  const Common::BotLevel level = StoredLevel();
  for (std::size_t i = 0; i < kLevels.size(); ++i) ShowSelected(choices_.levels[i], kLevels[i] == level);
  // The speed is matched by exact equality, so a stored value that is not one of kGameSpeeds
  // leaves the whole row unselected.
  const double speed = StoredSpeed();
  for (std::size_t i = 0; i < Common::PlaySettings::kGameSpeeds.size(); ++i)
    ShowSelected(choices_.speeds[i], Common::PlaySettings::kGameSpeeds[i] == speed);
}

void Settings::ShowSwitch(bool on) {
  // The two pictures lie on the same spot, so exactly one of them may be active.
  soundOn.SetActive(on);
  soundOff.SetActive(!on);
}

void Settings::MovePanel(float x, double seconds, engine::Ease ease) {
  // An earlier slide is ended first; otherwise a quick open and close would leave two tweens
  // pulling the panel to different places.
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
  // The blocker goes off at once, not after the 0.45 s slide, so the menu takes taps again while
  // the panel is still leaving.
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
  // The picture is drawn from the service's value after the flip, so it cannot drift from the real
  // state.
  ShowSwitch(audio->soundON);
}

void Settings::BotLevelButtonClick(Common::BotLevel level) {
  PlayClick();
  auto* play = Common::PlaySettings::instance.get();
  if (!play) {
    engine_.log.Error("settings: no play settings to store the bots' level");
    return;
  }
  play->SetBotLevel(level);
  // The row is redrawn from the stored level and not from the argument, so it shows what the
  // service actually holds.
  ShowChoices();
}

void Settings::GameSpeedButtonClick(double speed) {
  PlayClick();
  auto* play = Common::PlaySettings::instance.get();
  if (!play) {
    engine_.log.Error("settings: no play settings to store the game speed");
    return;
  }
  play->SetGameSpeed(speed);
  ShowChoices();
}

Settings& AddSettings(engine::Scene& scene, engine::Node& parent) {
  engine::Node& layer = layout::Layer(parent, "Settings");
  engine::Node& blocker = layout::Layer(layer, "ClickBlocker");
  blocker.AddImage("ui/blocker");
  // Fully transparent, yet it still blocks taps: the menu stays visible but cannot be pressed
  // while the panel is open.
  blocker.GetImage()->SetAlpha(0);
  blocker.GetImage()->SetBlocksTaps(true);
  blocker.SetActive(false);
  engine::Node& panel = layer.AddChild("Panel");
  panel.SetAnchor({1, 0.5f});  // off the right edge at 505, in view at -545
  panel.SetSize({600, 760});
  panel.SetAnchoredPosition({Settings::kHiddenX, 0});
  panel.AddImage("ui/panel");
  // Narrower than the panel, so that it stays clear of the close button.
  layout::Label(panel, "Title", "Settings", {0, 300}, {300, 80}, 52).SetBold(true);
  layout::Label(panel, "SoundCaption", "Sound", {0, 200}, {440, 50}, 40);
  engine::Node& sound = layout::Box(panel, "Sound", {0, 95}, {140, 140});
  engine::Node& on = layout::Box(sound, "On", {0, 0}, {140, 140}, "ui/sound-on");
  engine::Node& off = layout::Box(sound, "Off", {0, 0}, {140, 140}, "ui/sound-off");
  SettingsChoices choices;
  // Each choice and its gap are a finger wide (132 units: 44 CSS px on a small phone).
  choices.levels = AddChoiceRow(panel, "BotLevel", "Bots", -95, kLevelCaptions, 120);
  choices.speeds = AddChoiceRow(panel, "GameSpeed", "Game speed", -270, kSpeedCaptions, 120);
  // The nodes and images must all exist by now. The local choices are still needed below, where
  // the listeners are bound through the same image pointers.
  Settings& settings = scene.Add<Settings>(panel, on, off, blocker, choices);
  // The button sits on the holder and not on the On or Off picture, so it stays tappable whichever
  // of them is hidden.
  sound.AddButton().AddListener([&settings] { settings.SoundOnOffButtonClick(); });
  // Each listener keeps its own copy of the level, as the loop index is gone when the tap comes.
  for (std::size_t i = 0; i < kLevels.size(); ++i)
    choices.levels[i]->GetNode().GetButton()->AddListener([&settings, level = kLevels[i]] {
      settings.BotLevelButtonClick(level);
    });
  for (std::size_t i = 0; i < Common::PlaySettings::kGameSpeeds.size(); ++i)
    choices.speeds[i]->GetNode().GetButton()->AddListener([&settings, speed = Common::PlaySettings::kGameSpeeds[i]] {
      settings.GameSpeedButtonClick(speed);
    });
  // The button's left edge is at 240 - 45 = 195 and the title's box ends at 150, which leaves 45
  // units between them.
  layout::ButtonBox(panel, "Close", {240, 320}, {90, 90}, "ui/close", {}, [&settings] { settings.HideSettingPanel(); });
  return settings;
}

}  // namespace Mainmenu
