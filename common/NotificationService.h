#pragma once
// The phone's local-notification service, as the game uses it.

#include "common/NotificationChannel.h"
#include "common/ScheduledNotification.h"

namespace Common {

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  // Cancels the app's notifications that have not been shown yet.
  virtual void CancelAllScheduledNotifications() = 0;
  // Removes the app's notifications that have been shown.
  virtual void CancelAllDisplayedNotifications() = 0;
  // Registers a channel, or updates the one with the same id.
  virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
  // Schedules a notification on a registered channel.
  virtual void SendNotification(const ScheduledNotification& notification) = 0;
};

}  // namespace Common
