#pragma once
// One configured reminder notification.

#include <string>

namespace Common {

struct Notifications {
  // Identifier of the channel that carries this reminder.
  std::string Id;
  // Title of the notification.
  std::string Title;
  // Text of the notification.
  std::string Message;
  // Delay in days from the start of the app.
  int Time = 1;
  // Icon name (kept for the phone build; nothing reads it here).
  std::string Icon;
};

}  // namespace Common
