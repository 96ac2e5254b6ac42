#pragma once
// Sends named events to the analytics service once it has reported itself
// ready; events logged before that, or after a failed check, are dropped. A
// service: one for the whole run.

#include <atomic>
#include <memory>
#include <string_view>

#include "common/AnalyticsService.h"
#include "common/QueuedAnalyticsService.h"
#include "engine/Component.h"
#include "engine/Instance.h"

namespace Common {

class AnalyticsManager final : public engine::Component, public engine::ServiceInstance<AnalyticsManager> {
 public:
  // Sends events to the service.
  AnalyticsManager(engine::Engine& e, std::unique_ptr<AnalyticsService> service);

  // Becomes the instance, or destroys this second copy.
  void Awake() override;
  // Asks the service to check its dependencies (never retried).
  void Start() override;
  // Sends the event if the service is ready; otherwise drops it.
  void LogEvent(std::string_view _eventName);
  // The device's event queue when the service is one (for its upload); nullptr otherwise.
  QueuedAnalyticsService* Queue() const { return dynamic_cast<QueuedAnalyticsService*>(service_.get()); }

 private:
  // The check's completion, possibly on a worker thread.
  void OnDependenciesChecked(DependencyStatus status);

  // Set by the check's completion, which may run on another thread.
  std::atomic<bool> isAnalyticsReady{false};
  // Declared last, so it dies first: its pending completion ends before the flag does.
  std::unique_ptr<AnalyticsService> service_;
};

}  // namespace Common
