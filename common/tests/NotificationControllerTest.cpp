// Reminders are rebuilt from scratch at every start of the app, with fire times
// counted in days from the device's local time at that start.

#include "common/NotificationController.h"

#include <gtest/gtest.h>

#include "common/NotificationSchedule.h"
#include "common/ReminderList.h"
#include "engine/FixedLocalClock.h"
#include "engine/testing/EngineTest.h"

namespace Common::testing {
namespace {

using engine::MakeLocalDateTime;

// Runs the controller against the real schedule on a clock the tests set, so each expected fire
// time can be worked out by hand.
class NotificationControllerTest : public engine::testing::EngineTest {
 protected:
  NotificationControllerTest() {
    auto fixed = std::make_unique<engine::FixedLocalClock>();
    // The raw pointer is taken before the move, because the engine owns the clock from then on and
    // the tests still need to set it.
    clock = fixed.get();
    engine.SetLocalClock(std::move(fixed));
  }
  // One start of the app at the local time: a fresh controller on the same store.
  std::vector<ScheduledNotification> StartAppAt(const engine::LocalDateTime& now, std::vector<Notifications> list) {
    engine::ResetAllInstances();
    // The clock must be set before the controller is added and started, since fire times are
    // counted from the time it shows then.
    clock->Set(now);
    auto service = std::make_unique<NotificationSchedule>(engine);
    // The service is about to move into the controller. This reference is the way to read it
    // afterwards, and it is good only while the controller keeps the service.
    NotificationSchedule& schedule = *service;
    auto& controller = engine.services.Add<NotificationController>(std::move(service), std::move(list));
    engine.services.StartAll();
    // Both lists are copied out before the controller, which owns the schedule, is removed.
    auto scheduled = schedule.Scheduled();
    channels = schedule.Channels();
    engine.services.Remove(controller);
    return scheduled;
  }

  engine::FixedLocalClock* clock = nullptr;
  std::vector<NotificationChannel> channels;
  // The fourth value is the delay in days: 1 for the first reminder and 3 for the second.
  const std::vector<Notifications> twoReminders{{"first", "Come back", "A table waits", 1, ""},
                                                {"second", "Daily bonus", "Coins to collect", 3, ""}};
};

TEST_F(NotificationControllerTest, EachStartCancelsTheRemindersAndSchedulesThemFromThatStart) {
  const auto monday = MakeLocalDateTime(2024, 1, 1, 10, 0, 0);
  ASSERT_EQ(monday.weekday, 1);
  // From 1 January 10:00, one day gives 2 January 10:00 and three days give 4 January 10:00.
  EXPECT_EQ(StartAppAt(monday, twoReminders),
            (std::vector<ScheduledNotification>{
                {"Come back", "A table waits", MakeLocalDateTime(2024, 1, 2, 10, 0, 0), "first"},
                {"Daily bonus", "Coins to collect", MakeLocalDateTime(2024, 1, 4, 10, 0, 0), "second"}}));

  const auto tuesday = MakeLocalDateTime(2024, 1, 2, 9, 0, 0);
  // This start comes an hour before the first reminder would fire, so both old ones are still
  // pending. The whole list is compared, so a leftover from Monday would fail the test.
  EXPECT_EQ(StartAppAt(tuesday, twoReminders),
            (std::vector<ScheduledNotification>{
                {"Come back", "A table waits", MakeLocalDateTime(2024, 1, 3, 9, 0, 0), "first"},
                {"Daily bonus", "Coins to collect", MakeLocalDateTime(2024, 1, 5, 9, 0, 0), "second"}}));
}

TEST_F(NotificationControllerTest, RemindersAlreadyShownAreRemovedToo) {
  StartAppAt(MakeLocalDateTime(2024, 1, 1, 10, 0, 0), twoReminders);
  const auto nextWeek = MakeLocalDateTime(2024, 1, 8, 10, 0, 0);
  const auto scheduled = StartAppAt(nextWeek, twoReminders);
  // By 8 January the old reminders of 2 and 4 January are past, so any that stayed would push the
  // size above two.
  ASSERT_EQ(scheduled.size(), 2u);
  EXPECT_EQ(scheduled[0].fireTime, MakeLocalDateTime(2024, 1, 9, 10, 0, 0));
}

TEST_F(NotificationControllerTest, EveryReminderGetsItsOwnDefaultChannel) {
  StartAppAt(MakeLocalDateTime(2024, 1, 1, 10, 0, 0), ReminderList());
  // Stops the test on a mismatch, because the loop uses a channel's index to pick its reminder.
  ASSERT_EQ(channels.size(), ReminderList().size());
  for (std::size_t i = 0; i < channels.size(); ++i)
    EXPECT_EQ(channels[i], (NotificationChannel{ReminderList()[i].Id, "Default Channel", "Generic notifications",
                                                NotificationImportance::Default}));
}

TEST_F(NotificationControllerTest, TheGamesRemindersAreComplete) {
  const auto reminders = ReminderList();
  EXPECT_GE(reminders.size(), 2u);
  for (const auto& r : reminders) {
    EXPECT_FALSE(r.Id.empty());
    EXPECT_FALSE(r.Title.empty());
    EXPECT_FALSE(r.Message.empty());
    EXPECT_GT(r.Time, 0) << r.Id;
  }
}

TEST_F(NotificationControllerTest, AReminderWithANegativeDelayIsLoggedAndSkipped) {
  // Two days back from 1 January 2024 would be 30 December 2023. The list must stay empty instead
  // of holding a past date.
  const auto scheduled = StartAppAt(MakeLocalDateTime(2024, 1, 1, 10, 0, 0), {{"late", "Late", "Never", -2, ""}});
  EXPECT_TRUE(scheduled.empty());
  EXPECT_TRUE(engine.log.Mentions("negative delay"));
}

}  // namespace
}  // namespace Common::testing
