// The stored schedule: kept across runs in the device's store, channels
// checked where notifications enter, damaged stored entries skipped.

#include "common/NotificationSchedule.h"

#include <gtest/gtest.h>

#include "engine/FixedLocalClock.h"
#include "engine/MemoryStore.h"
#include "engine/testing/EngineTest.h"

namespace Common::testing {
namespace {

using engine::MakeLocalDateTime;

// Runs a schedule against an in-memory engine whose clock stands still at noon on 6 May 2024, one
// hour ahead of UTC. The fixture's channel and reminder share the id "daily", and the reminder is
// due a day after the clock's time, so it counts as still to come. State passes from one schedule
// to the next only through the engine's store, so a test proves that something was saved by
// building a second schedule and reading it back. A channel has to be registered before a
// notification naming it is sent.
class NotificationScheduleTest : public engine::testing::EngineTest {
 protected:
  NotificationScheduleTest() {
    engine.SetLocalClock(std::make_unique<engine::FixedLocalClock>(MakeLocalDateTime(2024, 5, 6, 12, 0, 0, 3600)));
  }
  const NotificationChannel channel{"daily", "Default Channel", "Generic notifications",
                                    NotificationImportance::Default};
  const ScheduledNotification reminder{"Title", "Text", MakeLocalDateTime(2024, 5, 7, 12, 0, 0, 3600), "daily"};
};

TEST_F(NotificationScheduleTest, TheScheduleAndChannelsOutliveTheRun) {
  {
    // The inner scope ends this schedule before the next is built, so what the second one returns
    // can only come from the store.
    NotificationSchedule schedule(engine);
    schedule.RegisterNotificationChannel(channel);
    schedule.SendNotification(reminder);
  }
  NotificationSchedule reread(engine);
  EXPECT_EQ(reread.Channels(), (std::vector<NotificationChannel>{channel}));
  EXPECT_EQ(reread.Scheduled(), (std::vector<ScheduledNotification>{reminder}));
}

TEST_F(NotificationScheduleTest, ANotificationNeedsARegisteredChannel) {
  NotificationSchedule schedule(engine);
  schedule.SendNotification(reminder);
  EXPECT_TRUE(schedule.Scheduled().empty());
  EXPECT_TRUE(engine.log.Mentions("no channel 'daily'"));
  // An empty id is refused as well, so the channel list stays empty.
  schedule.RegisterNotificationChannel({"", "Nameless", "", NotificationImportance::Low});
  EXPECT_TRUE(schedule.Channels().empty());
}

TEST_F(NotificationScheduleTest, RegisteringAChannelAgainUpdatesIt) {
  NotificationSchedule schedule(engine);
  schedule.RegisterNotificationChannel(channel);
  NotificationChannel louder = channel;
  louder.importance = NotificationImportance::High;
  schedule.RegisterNotificationChannel(louder);
  // The list holds one entry, not two: the same id replaces the stored channel, and a fresh
  // schedule already reads the new importance.
  EXPECT_EQ(NotificationSchedule(engine).Channels(), (std::vector<NotificationChannel>{louder}));
}

TEST_F(NotificationScheduleTest, CancellingSplitsAtTheLocalTimeNow) {
  NotificationSchedule schedule(engine);
  schedule.RegisterNotificationChannel(channel);
  ScheduledNotification shown = reminder;
  // 11:00 is an hour before the fixed clock's noon, so this one counts as displayed, while the
  // reminder, due tomorrow, counts as scheduled.
  shown.fireTime = MakeLocalDateTime(2024, 5, 6, 11, 0, 0, 3600);
  schedule.SendNotification(shown);
  schedule.SendNotification(reminder);
  schedule.CancelAllDisplayedNotifications();
  EXPECT_EQ(schedule.Scheduled(), (std::vector<ScheduledNotification>{reminder}));
  schedule.CancelAllScheduledNotifications();
  EXPECT_TRUE(schedule.Scheduled().empty());
  EXPECT_TRUE(NotificationSchedule(engine).Scheduled().empty());
  EXPECT_FALSE(engine.Store().HasKey("ScheduledNotification0.Title")) << "removed entries leave no keys";
}

TEST_F(NotificationScheduleTest, DamagedStoredEntriesAreSkipped) {
  struct Case {
    const char* name;
    std::function<void(engine::KeyValueStore&)> damage;
    std::size_t kept;
  };
  // Two entries are stored, at indexes 0 and 1, so damage to one leaves 1 and an unusable count
  // leaves 0. As seconds since 1970, 253402300800 is the first moment of the year 10000.
  const Case cases[] = {
      {"fire time not a number", [](auto& s) { s.SetString("ScheduledNotification0.FireTime", "soon"); }, 1},
      {"title missing", [](auto& s) { s.DeleteKey("ScheduledNotification1.Title"); }, 1},
      {"offset out of range", [](auto& s) { s.SetInt("ScheduledNotification0.UtcOffset", 100000); }, 1},
      // Near the 64-bit limits the calendar would overflow: such a time is damage, not a date.
      {"fire time at the largest integer",
       [](auto& s) { s.SetString("ScheduledNotification0.FireTime", "9223372036854775807"); }, 1},
      {"fire time at the smallest integer",
       [](auto& s) { s.SetString("ScheduledNotification1.FireTime", "-9223372036854775808"); }, 1},
      {"fire time past the largest integer",
       [](auto& s) { s.SetString("ScheduledNotification0.FireTime", "9223372036854775808"); }, 1},
      {"fire time after the year 9999", [](auto& s) { s.SetString("ScheduledNotification0.FireTime", "253402300800"); }, 1},
      {"negative count", [](auto& s) { s.SetInt("ScheduledNotificationCount", -3); }, 0},
      {"huge count", [](auto& s) { s.SetInt("ScheduledNotificationCount", 2000000000); }, 0},
      {"count of the wrong type", [](auto& s) { s.SetString("ScheduledNotificationCount", "two"); }, 0},
  };
  for (const auto& c : cases) {
    // A new store for each case keeps one case's damage out of the next.
    engine.SetStore(std::make_unique<engine::MemoryStore>(engine.log));
    {
      NotificationSchedule schedule(engine);
      schedule.RegisterNotificationChannel(channel);
      schedule.SendNotification(reminder);
      // The same reminder sent twice makes two entries, since duplicates are not merged.
      schedule.SendNotification(reminder);
    }
    c.damage(engine.Store());
    EXPECT_EQ(NotificationSchedule(engine).Scheduled().size(), c.kept) << c.name;
  }
}

}  // namespace
}  // namespace Common::testing
