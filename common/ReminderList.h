#pragma once
// The game's reminder notifications, scheduled anew at every start.

#include <vector>

#include "common/Notifications.h"

namespace Common {

// The reminders in order; each brings the player back after its delay in days.
std::vector<Notifications> ReminderList();

}  // namespace Common
