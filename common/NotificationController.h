#pragma once
// Schedules the game's reminders anew at every start of the app: everything
// left from earlier runs is cancelled first, so a reminder only fires when the
// app has not been started again within its delay. A service: one per run.

#include <memory>
#include <string>
#include <vector>

#include "common/NotificationService.h"
#include "common/Notifications.h"
#include "engine/Component.h"
#include "engine/Instance.h"

namespace Common {

class NotificationController final : public engine::Component,
                                     public engine::ServiceInstance<NotificationController> {
 public:
  // Schedules the reminders through the service.
  NotificationController(engine::Engine& e, std::unique_ptr<NotificationService> service,
                         std::vector<Notifications> reminders);

  // Becomes the instance, or destroys this second copy.
  void Awake() override;
  // Rebuilds the channels, then the reminders.
  void Start() override;

  // Cancels everything, then registers one channel per reminder.
  void CreateNotificationChannle();
  // Schedules every reminder, in order.
  void InitializeNotification();
  // Schedules one notification time days from now on the channel.
  void SendNotification(const std::string& title, const std::string& text, int time, const std::string& channelId);

 private:
  // The phone's notification service.
  std::unique_ptr<NotificationService> service_;
  // The configured reminders, in order.
  std::vector<Notifications> notificationList;
};

}  // namespace Common
