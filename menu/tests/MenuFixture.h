#pragma once
// A headless app for the shared dialogs: the audio service on a recording
// output, the play settings, a scene opener, and a main menu and a table scene holding the
// shared parts (without the circle, which would cover them, unless asked).

#include <string>
#include <vector>

#include "common/AudioManager.h"
#include "common/GeneratedSounds.h"
#include "common/PlaySettings.h"
#include "common/RecordingAudioOutput.h"
#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/testing/EngineTest.h"
#include "menu/GameRules.h"
#include "menu/SceneNames.h"
#include "menu/SceneOpener.h"
#include "menu/BackPanel.h"
#include "menu/BigCircle.h"
#include "menu/RateUs.h"
#include "menu/Settings.h"
#include "menu/ShowRulePanel.h"
#include "menu/ToastNotification.h"

namespace Mainmenu::testing {

// The parts of the scene now loaded.
struct SceneParts {
  BackPanel* backPanel = nullptr;
  ToastNotification* toast = nullptr;
  ShowRulePanel* rules = nullptr;
  Settings* settings = nullptr;
  RateUs* rateUs = nullptr;
  BigCircle* circle = nullptr;
};

class MenuFixture : public engine::testing::EngineTest {
 protected:
  static constexpr double kFrame = 1.0 / 60;
  static constexpr const char* kMenu = "Scene/Mainmenu/";
  static constexpr const char* kTable = "Scene/CallBreakGameplay/";

  MenuFixture() {
    auto recording = std::make_unique<Common::RecordingAudioOutput>();
    output = recording.get();
    engine.services.Add<Common::AudioManager>(std::move(recording), Common::GeneratedSounds());
    engine.services.Add<Common::PlaySettings>();
    engine.services.Add<SceneOpener>();
    engine.services.StartAll();
    engine.scenes.Register(SceneNames::MainmenuSceneName, [this](engine::Scene& scene) { BuildMenu(scene); });
    engine.scenes.Register(SceneNames::CallBreakGamePlay, [this](engine::Scene& scene) { BuildTable(scene); });
  }

  void BuildMenu(engine::Scene& scene) {
    engine::Node& root = scene.Root();
    AddBehind(root);
    parts = {};
    parts.backPanel = &AddBackPanel(scene, root);
    parts.rules = &AddRulePanel(scene, root, CallBreakRulesTitle(), {{"", CallBreakRules()}});
    parts.settings = &AddSettings(scene, root);
    // Clear of the scene's own button.
    parts.rateUs = &AddRateUs(scene, engine::layout::ButtonBox(root, "RateUs", {700, -420}, {280, 110}, "ui/button",
                                                               "Rate us", nullptr));
    parts.toast = &AddToastNotification(scene, root);
    if (withCircle) parts.circle = &AddBigCircle(scene, root);
  }
  void BuildTable(engine::Scene& scene) {
    parts = {};
    parts.backPanel = &AddBackPanel(scene, scene.Root());
    parts.toast = &AddToastNotification(scene, scene.Root());
    if (withCircle) parts.circle = &AddBigCircle(scene, scene.Root());
  }
  // A button of the scene itself, under the dialogs.
  void AddBehind(engine::Node& root) {
    engine::Node& behind = root.AddChild("Behind");
    behind.SetSize({1920, 1080});
    behind.AddButton().AddListener([this] { ++tapsBehind; });
  }
  void LoadMenu() { engine.scenes.LoadNow(SceneNames::MainmenuSceneName); }
  engine::Node& At(const std::string& path) {
    engine::Node* node = engine.ui.Find(path);
    EXPECT_NE(node, nullptr) << path;
    return node ? *node : engine.ui.Canvas();
  }
  float Y(const std::string& path) { return At(path).AnchoredPosition().y; }
  // The sounds played since the last look.
  std::vector<std::string> TakeSounds() {
    auto sounds = output->ClipsPlayed();
    output->Clear();
    return sounds;
  }

  Common::RecordingAudioOutput* output = nullptr;
  SceneParts parts;
  bool withCircle = false;
  int tapsBehind = 0;
};

}  // namespace Mainmenu::testing
