// The toast: in over 1.25 s with an out-back ease, holds, out over 1 s; a
// second toast replaces one still moving in but not the slide-out of one
// already holding.

#include "menu/ToastNotification.h"

#include <gtest/gtest.h>

#include "menu/tests/MenuFixture.h"

namespace Mainmenu::testing {
namespace {

class ToastNotificationTest : public MenuFixture {
 protected:
  ToastNotificationTest() { LoadMenu(); }
  float BarY() { return Y(std::string(kMenu) + "Toast"); }
  std::string Text() { return At(std::string(kMenu) + "Toast/Text").GetText()->Text(); }
  // Advances to a time counted from the test's start.
  void AdvanceTo(double time) { Advance(time - engine.queue.Now()); }
};

TEST_F(ToastNotificationTest, AToastIsInAfter1_25sHoldsAndIsOut3_75sAfterItWasCalled) {
  EXPECT_FLOAT_EQ(BarY(), ToastNotification::kHiddenY);
  ToastNotification::instance->ShowToast("Not enough balance", ToastNotification::kStaySeconds);
  EXPECT_EQ(Text(), "Not enough balance");
  EXPECT_TRUE(TakeSounds().empty()) << "a toast makes no click";
  float highest = ToastNotification::kHiddenY;
  // Steps frame by frame because the overshoot lies between the start and the end and a single
  // jump would miss it. The 1e-9 keeps a sum of frames that falls just short of 1.25 from running
  // one frame more.
  while (engine.queue.Now() < 1.25 - 1e-9) {
    Advance(kFrame);
    highest = std::max(highest, BarY());
  }
  EXPECT_GT(highest, 0) << "out-back overshoots";
  EXPECT_FLOAT_EQ(BarY(), 0);
  // 1.25 s in and 1.5 s of holding end at 2.75; one more second of sliding out ends at 3.75, with
  // 3.25 in the middle of it.
  AdvanceTo(2.75);
  EXPECT_FLOAT_EQ(BarY(), 0);
  AdvanceTo(3.25);
  EXPECT_LT(BarY(), 0);
  EXPECT_GT(BarY(), ToastNotification::kHiddenY);
  AdvanceTo(3.75);
  EXPECT_FLOAT_EQ(BarY(), ToastNotification::kHiddenY);
}

TEST_F(ToastNotificationTest, ASecondToastDuringTheShowMoveRunsItsOwnCourse) {
  parts.toast->ShowToast("first", 1.5f);
  AdvanceTo(0.5);
  parts.toast->ShowToast("second", 1.5f);
  EXPECT_EQ(Text(), "second");
  // The second toast counts from its own call at 0.5: in by 1.75, holding until 3.25, out by 4.25.
  AdvanceTo(1.75);
  EXPECT_FLOAT_EQ(BarY(), 0);
  AdvanceTo(3.25);
  EXPECT_FLOAT_EQ(BarY(), 0) << "the first toast's slide-out (due from 2.75) never came";
  AdvanceTo(4.25);
  EXPECT_FLOAT_EQ(BarY(), ToastNotification::kHiddenY);
}

TEST_F(ToastNotificationTest, ASecondToastWhileTheFirstHoldsKeepsTheFirstSlideOut) {
  parts.toast->ShowToast("first", 1.5f);
  AdvanceTo(2);
  parts.toast->ShowToast("second", 1.5f);
  EXPECT_EQ(Text(), "second") << "at once";
  AdvanceTo(3.75);
  EXPECT_FLOAT_EQ(BarY(), ToastNotification::kHiddenY) << "the first slide-out ran at its own time";
  // A course of its own for the second toast would have ended at 2 + 3.75 = 5.75; the bar is still
  // down then.
  AdvanceTo(5.75);
  EXPECT_FLOAT_EQ(BarY(), ToastNotification::kHiddenY);
}

TEST_F(ToastNotificationTest, HideToastSlidesOutAndNothingScheduledBringsItBack) {
  parts.toast->ShowToast("first", 1.5f);
  AdvanceTo(0.5);
  parts.toast->HideToast();
  AdvanceTo(1.5);
  EXPECT_FLOAT_EQ(BarY(), ToastNotification::kHiddenY);
  parts.toast->ShowToast("second", 1.5f);
  AdvanceTo(3.0);  // holding; its slide-out is due from 4.25
  parts.toast->HideToast();
  // The hide at 3.0 is done by 4.0. The checks run on past 4.25 to 5.25, the second in which the
  // cancelled slide-out would have moved the bar.
  for (double t = 4.0; t < 7; t += 0.25) {
    AdvanceTo(t);
    EXPECT_FLOAT_EQ(BarY(), ToastNotification::kHiddenY) << "at " << t;
  }
}

}  // namespace
}  // namespace Mainmenu::testing
