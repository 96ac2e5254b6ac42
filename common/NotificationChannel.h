#pragma once
// A channel of the local-notification service: how its notifications present.

#include <string>

namespace Common {

// How strongly a channel's notifications interrupt, lowest first.
enum class NotificationImportance { None, Min, Low, Default, High };

struct NotificationChannel {
  std::string id;
  // Name shown in the phone's settings.
  std::string name;
  // Description shown in the phone's settings.
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
  friend bool operator==(const NotificationChannel&, const NotificationChannel&) = default;
};

}  // namespace Common
