#pragma once
// A local notification to be shown at a set time on a channel.

#include <string>

#include "engine/LocalDateTime.h"

namespace Common {

struct ScheduledNotification {
  std::string title;
  std::string text;
  // When it is to be shown.
  engine::LocalDateTime fireTime;
  // The channel that carries it.
  std::string channelId;
  friend bool operator==(const ScheduledNotification&, const ScheduledNotification&) = default;
};

}  // namespace Common
