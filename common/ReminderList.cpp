/*
 * Returns a fixed table built afresh on each call, so a caller may change its copy.
 */
#include "common/ReminderList.h"

namespace Common {

std::vector<Notifications> ReminderList() {
  // The number in each row is the delay, here 1, 3 and 7 days.
  return {
      {"daily_bonus", "Your daily bonus is waiting", "Open the game and collect today's free coins.", 1,
       "icon_reminder"},
      {"table_waiting", "The table is ready", "Three players are waiting for you. Deal a quick round of Call Break!",
       3, "icon_reminder"},
      {"league_climb", "Climb your league", "Win a few tables this week and rise on the monthly leaderboard.", 7,
       "icon_reminder"},
  };
}

}  // namespace Common
