// The settings panel and its sound switch: the switch shows the sound as it is
// when a scene starts, and turning sound off keeps the game silent across
// scenes until it is turned on again. The rows of the bots' level and the game
// speed show the stored choice and store a tapped one at once; every part of
// the panel lies inside it, clear of the others.

#include "menu/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/PlaySettings.h"
#include "common/SoundName.h"
#include "engine/Image.h"
#include "engine/testing/CountingStore.h"
#include "menu/tests/MenuFixture.h"

namespace Mainmenu::testing {
namespace {

using Sounds = std::vector<std::string>;

// The constructor loads the menu, so a test body starts with the panel built but hidden. Paths go
// through the panel constant, and state is read from the nodes themselves, so a check sees what
// the screen shows and not what the settings object believes.
class SettingsTest : public MenuFixture {
 protected:
  SettingsTest() { LoadMenu(); }
  const std::string panel = std::string(kMenu) + "Settings/Panel";
  bool OnShown() { return At(panel + "/Sound/On").ActiveSelf(); }
  bool OffShown() { return At(panel + "/Sound/Off").ActiveSelf(); }
  bool BlockerOn() { return At(std::string(kMenu) + "Settings/ClickBlocker").ActiveSelf(); }
  float PanelX() { return At(panel).AnchoredPosition().x; }
  // Opens the panel by a direct call and waits for the slide to end, so later taps meet buttons at
  // rest. Dropping the sounds made so far leaves the next TakeSounds with what the test itself
  // causes.
  void Open() {
    parts.settings->ShowSettingsPanel();
    Advance(1);
    TakeSounds();
  }
  // The captions of a row's buttons shown selected.
  std::vector<std::string> Selected(const std::string& row) {
    // Names are gathered in child order, so a row with two selected buttons gives a longer list
    // and fails the comparison with a single name. A button showing neither of the two pictures
    // fails here too.
    std::vector<std::string> selected;
    const engine::Node& buttons = At(panel + "/" + row);
    for (std::size_t i = 0; i < buttons.ChildCount(); ++i) {
      const engine::Node& button = buttons.Child(i);
      const bool shown = button.GetImage()->Picture() == Settings::kSelectedPicture;
      if (shown) selected.push_back(button.Name());
      else EXPECT_EQ(button.GetImage()->Picture(), Settings::kUnselectedPicture) << button.Path();
      EXPECT_EQ(button.Find("Caption")->GetText()->Bold(), shown) << "the selected caption is bold: " << button.Path();
    }
    return selected;
  }
  using Names = std::vector<std::string>;
};

// A rectangle on the canvas.
struct Box {
  // BoxOf fills these so that left <= right and bottom <= top; Inside and Overlap rely on that
  // order.
  float left, bottom, right, top;
};
// Takes two opposite corners relative to the pivot and maps them to the canvas: size 200 by 100
// with pivot (0.5, 0.5) gives (-100, -50) and (100, 50). The min and max put the edges in order
// again when the transform mirrors the node. Two corners bound the node exactly when it is turned
// by quarter turns or not at all.
Box BoxOf(const engine::Node& node) {
  const auto world = node.WorldTransform();
  const engine::Vec2 size = node.Size(), pivot = node.Pivot();
  const engine::Vec2 a = world.Apply({-pivot.x * size.x, -pivot.y * size.y});
  const engine::Vec2 b = world.Apply({(1 - pivot.x) * size.x, (1 - pivot.y) * size.y});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
// Half a unit of slack absorbs float rounding: against an outer right edge of 400, 400.4 passes
// and 400.6 fails.
bool Inside(const Box& inner, const Box& outer) {
  return inner.left >= outer.left - 0.5f && inner.right <= outer.right + 0.5f && inner.bottom >= outer.bottom - 0.5f &&
         inner.top <= outer.top + 0.5f;
}
// Boxes must intrude by more than half a unit on both axes. With a.right at 100, a neighbour
// starting at 99.6 merely touches, while one starting at 99 overlaps if the heights overlap as
// well.
bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right - 0.5f && b.left < a.right - 0.5f && a.bottom < b.top - 0.5f && b.bottom < a.top - 0.5f;
}

TEST_F(SettingsTest, ThePanelSlidesInWithTheBlockerAndOutWithout) {
  EXPECT_FLOAT_EQ(PanelX(), Settings::kHiddenX);
  EXPECT_FALSE(BlockerOn());
  parts.settings->ShowSettingsPanel();
  // Checked before any time passes: the blocker must work from the first moment of the slide, not
  // from its end.
  EXPECT_TRUE(BlockerOn());
  Advance(1);
  EXPECT_FLOAT_EQ(PanelX(), Settings::kShownX);
  Tap(std::string(kMenu) + "Behind");
  EXPECT_EQ(tapsBehind, 0) << "taps outside the panel are caught";
  Tap(panel + "/Close");
  EXPECT_FALSE(BlockerOn());
  Advance(0.45);
  EXPECT_FLOAT_EQ(PanelX(), Settings::kHiddenX);
  // Nothing took the sounds earlier, so this covers the whole test: two clicks for opening, the
  // tap outside and closing together.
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

  // The click follows the state before the tap: heard when switching off, silent when switching
  // on. The tap on Close then proves that sound is back.
  Tap(panel + "/Sound");
  EXPECT_TRUE(TakeSounds().empty()) << "not heard when turning sound on";
  EXPECT_TRUE(Common::AudioManager::instance->soundON);
  EXPECT_TRUE(OnShown());
  Tap(panel + "/Close");
  EXPECT_EQ(TakeSounds(), (Sounds{"Click"}));
}

}  // namespace
}  // namespace Mainmenu::testing

namespace Mainmenu::testing {
namespace {

TEST_F(SettingsTest, ARowShowsTheStoredChoiceAndATapStoresAnotherAtOnce) {
  auto counting = std::make_unique<engine::testing::CountingStore>(engine.log);
  auto* store = counting.get();
  // The engine takes ownership of the store; the raw pointer kept above stays usable for as long
  // as the engine holds it.
  engine.SetStore(std::move(counting));
  EXPECT_EQ(Selected("BotLevel"), (Names{"Normal"})) << "the bots' own rules until chosen";
  EXPECT_EQ(Selected("GameSpeed"), (Names{"1x"}));
  Open();

  struct Case {
    const char* row;
    const char* button;
    const char* key;
    const char* stored;
  };
  // No case taps the choice already selected in its row, so each tap is a real change and must
  // write. Together the cases reach all four buttons of both rows.
  const Case cases[] = {{"BotLevel", "Hard", "BotLevelKey", "hard"},  {"GameSpeed", "2x", "GameSpeedKey", "2"},
                        {"BotLevel", "Easy", "BotLevelKey", "easy"},  {"GameSpeed", "1.5x", "GameSpeedKey", "1.5"},
                        {"GameSpeed", "3x", "GameSpeedKey", "3"},     {"BotLevel", "Normal", "BotLevelKey", "normal"},
                        {"GameSpeed", "1x", "GameSpeedKey", "1"},     {"BotLevel", "Expert", "BotLevelKey", "expert"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    const int writes = store->writes;
    ASSERT_TRUE(Tap(panel + "/" + c.row + "/" + c.button));
    EXPECT_EQ(store->writes, writes + 1) << "one write per tap";
    EXPECT_EQ(store->GetString(c.key), c.stored);
    EXPECT_EQ(Selected(c.row), (Names{c.button}));
    EXPECT_EQ(TakeSounds(), (Sounds{"Click"}));
  }
  // The cases end on Expert and 1x. Moving to Hard and 2x leaves values that differ from the first
  // defaults too, so the reloaded menu cannot pass by showing those.
  Tap(panel + "/BotLevel/Hard");
  Tap(panel + "/GameSpeed/2x");
  EXPECT_EQ(Common::PlaySettings::instance->GetBotLevel(), Common::BotLevel::Hard);
  EXPECT_EQ(Common::PlaySettings::instance->GetGameSpeed(), 2);

  LoadMenu();
  EXPECT_EQ(Selected("BotLevel"), (Names{"Hard"})) << "the next menu shows the choices stored";
  EXPECT_EQ(Selected("GameSpeed"), (Names{"2x"}));
}

TEST_F(SettingsTest, EveryPartLiesInsideThePanelClearOfTheOthers) {
  Open();
  const engine::Node& body = At(panel);
  const Box outer = BoxOf(body);
  // Holds the panel's direct children first and the buttons of the two rows after them. Deeper
  // nodes, such as the On and Off pictures of the switch, are left out.
  std::vector<const engine::Node*> pieces;
  for (std::size_t i = 0; i < body.ChildCount(); ++i) pieces.push_back(&body.Child(i));
  for (const char* row : {"BotLevel", "GameSpeed"}) {
    const engine::Node& buttons = At(panel + "/" + row);
    EXPECT_EQ(buttons.ChildCount(), 4u) << row;
    for (std::size_t i = 0; i < buttons.ChildCount(); ++i) pieces.push_back(&buttons.Child(i));
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_TRUE(Inside(BoxOf(*pieces[i]), outer)) << pieces[i]->Path();
    for (std::size_t j = i + 1; j < pieces.size(); ++j) {
      // Rows come before their buttons in pieces, so testing the parent in this one direction is
      // enough. Two buttons of one row are not nested and are still compared.
      const bool nested = pieces[j]->Parent() == pieces[i];  // a row holds its buttons
      if (!nested) {
        EXPECT_FALSE(Overlap(BoxOf(*pieces[i]), BoxOf(*pieces[j]))) << pieces[i]->Path() << " and " << pieces[j]->Path();
      }
    }
  }
  for (const char* path : {"BotLevel/Easy", "BotLevel/Normal", "BotLevel/Hard", "BotLevel/Expert", "GameSpeed/1x",
                           "GameSpeed/1.5x",
                           "GameSpeed/2x", "GameSpeed/3x"}) {
    const std::string at = panel + "/" + path;
    EXPECT_NE(At(at).GetButton(), nullptr) << at;
    // Selected reports node names; this equality is what lets them stand for the captions.
    EXPECT_EQ(At(at + "/Caption").GetText()->Text(), At(at).Name()) << "each button says its choice";
  }
  EXPECT_EQ(At(panel + "/BotLevelCaption").GetText()->Text(), "Bots");
  EXPECT_EQ(At(panel + "/GameSpeedCaption").GetText()->Text(), "Game speed");
}

}  // namespace
}  // namespace Mainmenu::testing
