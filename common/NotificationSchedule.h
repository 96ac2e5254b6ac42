#pragma once
// Our local-notification service: the channels and the schedule are kept in
// the device's key-value store, so that they survive the run and can be
// listed. A notification counts as displayed once its fire time has passed.

#include <string>
#include <vector>

#include "common/NotificationService.h"
#include "engine/Engine.h"

namespace Common {

class NotificationSchedule final : public NotificationService {
 public:
  // Reads the stored channels and schedule; damaged entries are logged and skipped.
  explicit NotificationSchedule(engine::Engine& e);

  // Removes the entries whose fire time is still to come.
  void CancelAllScheduledNotifications() override;
  // Removes the entries whose fire time has passed.
  void CancelAllDisplayedNotifications() override;
  // Registers or updates a channel; a channel without id is logged and ignored.
  void RegisterNotificationChannel(const NotificationChannel& channel) override;
  // Adds an entry; one for an unregistered channel is logged and dropped.
  void SendNotification(const ScheduledNotification& notification) override;

  // The registered channels, in order of registration.
  const std::vector<NotificationChannel>& Channels() const { return channels_; }
  // Every entry, shown or not, in the order scheduled.
  const std::vector<ScheduledNotification>& Scheduled() const { return scheduled_; }

 private:
  // Keeps the entries for which keep() holds and writes the list back.
  template <class Keep>
  void KeepOnly(Keep keep);
  // Whether the fire time has passed by the device's local time.
  bool HasFired(const ScheduledNotification& notification) const;
  // The registered channel with the id, or nullptr.
  const NotificationChannel* FindChannel(const std::string& id) const;

  // Read the stored lists, skipping damaged entries.
  void LoadChannels();
  void LoadScheduled();
  // Write one entry of a list under its index.
  void SaveChannel(std::size_t index);
  void SaveNotification(std::size_t index);
  // Writes the schedule whole, then removes entries beyond its end.
  void SaveAllScheduled(std::size_t previousCount);

  // The store, the local time and the log.
  engine::Engine& engine_;
  // As stored, in order.
  std::vector<NotificationChannel> channels_;
  std::vector<ScheduledNotification> scheduled_;
};

}  // namespace Common
