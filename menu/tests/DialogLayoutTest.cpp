// Every shared part rests as its scenes expect and every button is reachable
// by its path; the rules panel and the rate button do what they say.


#include <gtest/gtest.h>

#include "engine/Image.h"
#include "menu/GameRules.h"
#include "menu/RateUs.h"
#include "menu/tests/MenuFixture.h"

namespace Mainmenu::testing {
namespace {

// Loads the menu with its dialogs and circle, then checks where the parts rest, that buttons are
// found by path, and what the rules panel and rate button do. The layout tests read the scene as
// loaded, still under the circle. The tests that tap shrink the circle first and wait a second for
// it to go, since it holds the taps while it covers the screen.
class DialogLayoutTest : public MenuFixture {
 protected:
  DialogLayoutTest() {
    withCircle = true;
    LoadMenu();
  }
  std::string Path(const char* relative) { return std::string(kMenu) + relative; }
};

TEST_F(DialogLayoutTest, EachPartRestsAsItsSceneExpects) {
  struct Case {
    const char* path;
    float x, y;
    bool active;
  };
  // Sliding parts stay active and rest at a hidden offset, Settings sideways and the others
  // vertically. Overlays and the click blocker sit at the origin and are switched off, so that
  // they take no taps.
  const Case cases[] = {
      {"BackPanel/Body", 0, BackPanel::kHiddenY, true},   {"BackPanel/Overlay", 0, 0, false},
      {"RulePanel/Body", 0, ShowRulePanel::kHiddenY, true}, {"RulePanel/Overlay", 0, 0, false},
      {"Toast", 0, ToastNotification::kHiddenY, true},    {"Settings/Panel", Settings::kHiddenX, 0, true},
      {"Settings/ClickBlocker", 0, 0, false},             {"BigCircle", 0, 0, true},
  };
  for (const auto& c : cases) {
    engine::Node& node = At(Path(c.path));
    EXPECT_EQ(node.AnchoredPosition(), (engine::Vec2{c.x, c.y})) << c.path;
    EXPECT_EQ(node.ActiveSelf(), c.active) << c.path;
  }
  EXPECT_FLOAT_EQ(At(Path("BackPanel/Overlay")).GetFadeGroup()->Alpha(), 0);
  EXPECT_EQ(At(Path("BigCircle")).Scale(), (engine::Vec2{30, 30}));
  // A centred circle reaches the corners when its diameter is at least the canvas diagonal: a 3 by
  // 4 canvas would need 5.
  const engine::Vec2 circle = At(Path("BigCircle")).Size() * BigCircle::kCoverScale;
  EXPECT_GT(circle.x, engine.ui.CanvasSize().Length()) << "covers the corners too";
}

TEST_F(DialogLayoutTest, EveryButtonHasItsPath) {
  for (const char* path : {"BackPanel/Body/Yes", "BackPanel/Body/No", "RulePanel/Body/Close", "Settings/Panel/Sound",
                           "Settings/Panel/Close", "RateUs"})
    EXPECT_NE(At(Path(path)).GetButton(), nullptr) << path;
}

TEST_F(DialogLayoutTest, TheRulesPanelOpensOverTheDimmedScreenAndCloses) {
  parts.circle->BigCircleShrink();
  Advance(1);
  // Drops whatever was heard so far, so the last check counts just the opening and the closing
  // click.
  TakeSounds();
  parts.rules->ShowPanel();
  // The overlay is checked at 0.75 s, but the body only after a full second, when it has come to
  // rest.
  Advance(0.75);
  EXPECT_FLOAT_EQ(At(Path("RulePanel/Overlay")).GetFadeGroup()->Alpha(), 0.5f);
  Advance(0.25);
  EXPECT_FLOAT_EQ(Y(Path("RulePanel/Body")), ShowRulePanel::kShownY);
  EXPECT_EQ(At(Path("RulePanel/Body/Rules/Content/Line0")).GetText()->Text(), CallBreakRules().front());
  Tap(Path("Behind"));
  EXPECT_EQ(tapsBehind, 0);
  Tap(Path("RulePanel/Body/Close"));
  Advance(0.5);
  EXPECT_FLOAT_EQ(Y(Path("RulePanel/Body")), ShowRulePanel::kHiddenY);
  EXPECT_FALSE(At(Path("RulePanel/Overlay")).ActiveSelf());
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click", "Click"}));
}

TEST_F(DialogLayoutTest, TheRateButtonStoresOneHoweverOftenItIsPressed) {
  parts.circle->BigCircleShrink();
  Advance(1);
  EXPECT_FALSE(engine.Store().HasKey(RateUs::RateUsKey));
  // The second press must leave the value at 1; a counter would have reached 2.
  for (int press = 0; press < 2; ++press) {
    Tap(Path("RateUs"));
    EXPECT_EQ(engine.Store().GetInt(RateUs::RateUsKey, 0), 1);
  }
}

TEST_F(DialogLayoutTest, BothGamesHaveRules) {
  for (const auto& rules : {CallBreakRules(), CallBridgeRules()}) {
    // The minimum catches a list cut short without tying the test to exact wording.
    EXPECT_GE(rules.size(), 8u);
    for (const auto& line : rules) EXPECT_FALSE(line.empty());
  }
  EXPECT_NE(CallBreakRules(), CallBridgeRules());
}

}  // namespace
}  // namespace Mainmenu::testing
