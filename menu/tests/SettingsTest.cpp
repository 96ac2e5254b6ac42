// The settings panel and its sound switch: the switch shows the sound as it is
// when a scene starts, and turning sound off keeps the game silent across
// scenes until it is turned on again.

#include "menu/Settings.h"

#include <gtest/gtest.h>

#include "common/SoundName.h"
#include "menu/tests/MenuFixture.h"

namespace Mainmenu::testing {
namespace {

using Sounds = std::vector<std::string>;

class SettingsTest : public MenuFixture {
 protected:
  SettingsTest() { LoadMenu(); }
  const std::string panel = std::string(kMenu) + "Settings/Panel";
  bool OnShown() { return At(panel + "/Sound/On").ActiveSelf(); }
  bool OffShown() { return At(panel + "/Sound/Off").ActiveSelf(); }
  bool BlockerOn() { return At(std::string(kMenu) + "Settings/ClickBlocker").ActiveSelf(); }
  float PanelX() { return At(panel).AnchoredPosition().x; }
  void Open() {
    parts.settings->ShowSettingsPanel();
    Advance(1);
    TakeSounds();
  }
};

TEST_F(SettingsTest, ThePanelSlidesInWithTheBlockerAndOutWithout) {
  EXPECT_FLOAT_EQ(PanelX(), Settings::kHiddenX);
  EXPECT_FALSE(BlockerOn());
  parts.settings->ShowSettingsPanel();
  EXPECT_TRUE(BlockerOn());
  Advance(1);
  EXPECT_FLOAT_EQ(PanelX(), Settings::kShownX);
  Tap(std::string(kMenu) + "Behind");
  EXPECT_EQ(tapsBehind, 0) << "taps outside the panel are caught";
  Tap(panel + "/Close");
  EXPECT_FALSE(BlockerOn());
  Advance(0.45);
  EXPECT_FLOAT_EQ(PanelX(), Settings::kHiddenX);
  EXPECT_EQ(TakeSounds(), (Sounds{"Click", "Click"}));
}

TEST_F(SettingsTest, SoundOffHoldsAcrossATableUntilSwitchedOn) {
  EXPECT_TRUE(OnShown());
  EXPECT_FALSE(OffShown());
  Open();
  Tap(panel + "/Sound");
  EXPECT_EQ(TakeSounds(), (Sounds{"Click"})) << "heard when turning sound off";
  EXPECT_FALSE(Common::AudioManager::instance->soundON);
  EXPECT_TRUE(OffShown());
  EXPECT_FALSE(OnShown());

  engine.scenes.LoadNow(SceneNames::CallBreakGamePlay);
  Common::AudioManager::instance->Play(Common::SoundName::CardDeal);
  LoadMenu();
  EXPECT_TRUE(OffShown()) << "the new menu shows the switch as it is";
  EXPECT_FALSE(OnShown());
  Open();
  EXPECT_TRUE(TakeSounds().empty()) << "silent until switched on";

  Tap(panel + "/Sound");
  EXPECT_TRUE(TakeSounds().empty()) << "not heard when turning sound on";
  EXPECT_TRUE(Common::AudioManager::instance->soundON);
  EXPECT_TRUE(OnShown());
  Tap(panel + "/Close");
  EXPECT_EQ(TakeSounds(), (Sounds{"Click"}));
}

}  // namespace
}  // namespace Mainmenu::testing
