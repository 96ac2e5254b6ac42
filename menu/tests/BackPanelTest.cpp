// The back dialog: the question and its action, yes and no, the back key
// pressed twice, and an overlay that blocks the scene while it is open.

#include "menu/BackPanel.h"

#include <gtest/gtest.h>

#include "menu/tests/MenuFixture.h"

namespace Mainmenu::testing {
namespace {

// The menu is loaded in the constructor, so each test starts with its dialog closed and the sounds
// of its own actions alone.
class BackPanelTest : public MenuFixture {
 protected:
  BackPanelTest() { LoadMenu(); }
  engine::FadeGroup& Overlay() { return *At(std::string(kMenu) + "BackPanel/Overlay").GetFadeGroup(); }
  float BodyY() { return Y(std::string(kMenu) + "BackPanel/Body"); }
  std::string Question() { return At(std::string(kMenu) + "BackPanel/Body/Question").GetText()->Text(); }
};

TEST_F(BackPanelTest, TheBackKeyOpensTheDialogAndAgainSaysNoWhileAYesRunsTheActionOnce) {
  int quits = 0, asked = 0;
  // Stands in for the menu's own handler. It counts the presses that get through to the scene, so
  // a press taken by the dialog leaves asked unchanged.
  auto backKey = engine.input.backKey.Connect([&] {
    ++asked;
    BackPanel::instance->ShowBackPanel("Quit the game!!", [&] {
      ++quits;
      engine.input.RequestQuit();
    });
  });
  engine.input.PressBack();
  Advance(0.6);
  engine.input.PressBack();  // the dialog is the topmost thing: back closes it
  Advance(0.7);
  // Two presses but one question: the second went to the dialog.
  EXPECT_EQ(asked, 1);
  EXPECT_FLOAT_EQ(BodyY(), BackPanel::kHiddenY);
  EXPECT_FALSE(Overlay().GetNode().ActiveSelf());
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click", "Click"}));

  engine.input.PressBack();
  // 0.3 s is midway through opening, so the next call shows the dialog again while it is still
  // moving.
  Advance(0.3);
  BackPanel::instance->ShowBackPanel("Quit the game!!", [&] {
    ++quits;
    engine.input.RequestQuit();
  });
  Advance(0.6);
  // The direct call does not pass through the back key handler, so only the two presses that found
  // no dialog count.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Question(), "Quit the game!!");
  EXPECT_FLOAT_EQ(BodyY(), BackPanel::kShownY);
  EXPECT_FLOAT_EQ(Overlay().Alpha(), 0.7f);
  // Each showing clicks, even one over a dialog already opening.
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click", "Click"}));

  Tap(std::string(kMenu) + "BackPanel/Body/Yes");
  // The second action replaced the first; had both been kept, this would be 2.
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(engine.input.QuitRequested());
  Advance(2);
  EXPECT_FLOAT_EQ(BodyY(), BackPanel::kShownY) << "the dialog stays while the action leaves";
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click"}));
}

TEST_F(BackPanelTest, NoClosesTheDialogAndNothingElseChanges) {
  bool left = false;
  parts.backPanel->ShowBackPanel("Go back to mainmenu !!", [&] { left = true; });
  Advance(0.6);
  Tap(std::string(kMenu) + "Behind");
  EXPECT_EQ(tapsBehind, 0) << "the overlay blocks the scene";

  Tap(std::string(kMenu) + "BackPanel/Body/No");
  // The body is out at 0.5 s and the overlay switches off by 0.6 s; until then it is still active.
  Advance(0.5);
  EXPECT_FLOAT_EQ(BodyY(), BackPanel::kHiddenY);
  EXPECT_TRUE(Overlay().GetNode().ActiveSelf()) << "still fading";
  Advance(0.1);
  EXPECT_FALSE(Overlay().GetNode().ActiveSelf());
  EXPECT_FLOAT_EQ(Overlay().Alpha(), 0);
  EXPECT_FALSE(left);
  Tap(std::string(kMenu) + "Behind");
  EXPECT_EQ(tapsBehind, 1);
}

TEST_F(BackPanelTest, OpeningAgainWhileClosingKeepsTheOverlayOn) {
  parts.backPanel->ShowBackPanel("Quit the game!!", nullptr);
  Advance(0.6);
  parts.backPanel->HideBackPanel();
  // The close is only half done and has yet to switch the overlay off.
  Advance(0.3);
  parts.backPanel->ShowBackPanel("Quit the game!!", nullptr);
  // Runs well past the 0.6 s at which the earlier close would have switched the overlay off.
  Advance(1);
  EXPECT_TRUE(Overlay().GetNode().ActiveSelf()) << "the earlier close does not switch it off";
  EXPECT_FLOAT_EQ(Overlay().Alpha(), 0.7f);
  EXPECT_FLOAT_EQ(BodyY(), BackPanel::kShownY);
  Tap(std::string(kMenu) + "BackPanel/Body/Yes");  // no action given: nothing happens
  EXPECT_FLOAT_EQ(BodyY(), BackPanel::kShownY);
}

TEST_F(BackPanelTest, EachScenesDialogTakesOverTheInstance) {
  // The menu's dialog was the instance until now. The question is then looked up under the table's
  // nodes, so it is found there only if the table's dialog has taken over.
  engine.scenes.LoadNow(SceneNames::CallBreakGamePlay);
  ASSERT_TRUE(BackPanel::instance);
  BackPanel::instance->ShowBackPanel("Go back to mainmenu !!", nullptr);
  EXPECT_EQ(At(std::string(kTable) + "BackPanel/Body/Question").GetText()->Text(), "Go back to mainmenu !!");
}

}  // namespace
}  // namespace Mainmenu::testing
