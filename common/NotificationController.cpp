/*
 * Makes two passes over one reminder list at Start: the first clears the service and registers a
 * channel under each entry's Id, the second schedules each entry on that channel. Both passes need
 * a non-null service, so Start ends early without one.
 */
#include "common/NotificationController.h"

#include "engine/Engine.h"

namespace Common {

NotificationController::NotificationController(engine::Engine& e, std::unique_ptr<NotificationService> service,
                                               std::vector<Notifications> reminders)
    : Component(e), service_(std::move(service)), notificationList(std::move(reminders)) {}

void NotificationController::Awake() { ClaimInstance(this); }

void NotificationController::Start() {
  if (!service_) {
    engine_.log.Error("notifications: no notification service; no reminders this run");
    return;
  }
  // The order matters: run second, the cancel calls in here would also remove the reminders just
  // scheduled.
  CreateNotificationChannle();
  InitializeNotification();
}

void NotificationController::CreateNotificationChannle() {
  service_->CancelAllScheduledNotifications();
  service_->CancelAllDisplayedNotifications();
  for (const auto& entry : notificationList)
    service_->RegisterNotificationChannel(
        {entry.Id, "Default Channel", "Generic notifications", NotificationImportance::Default});
}

void NotificationController::InitializeNotification() {
  for (const auto& entry : notificationList) SendNotification(entry.Title, entry.Message, entry.Time, entry.Id);
}

void NotificationController::SendNotification(const std::string& title, const std::string& text, int time,
                                              const std::string& channelId) {
  // A delay of 0 passes; a negative one drops this reminder only, and the rest are still
  // scheduled.
  if (time < 0) {
    engine_.log.Error("notifications: reminder '" + title + "' has a negative delay; not scheduled");
    return;
  }
  service_->SendNotification({title, text, engine::AddDays(engine_.LocalTime().Now(), time), channelId});
}

}  // namespace Common
