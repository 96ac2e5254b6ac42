/*
 * Stands between the game and the analytics service. Start launches the dependency check, its
 * completion sets an atomic flag, and LogEvent reads that flag before it touches the service.
 */
#include "common/AnalyticsManager.h"

#include <string>

#include "engine/Engine.h"

namespace Common {

AnalyticsManager::AnalyticsManager(engine::Engine& e, std::unique_ptr<AnalyticsService> service)
    : Component(e), service_(std::move(service)) {}

void AnalyticsManager::Awake() { ClaimInstance(this); }

void AnalyticsManager::Start() {
  if (!service_) {
    engine_.log.Error("analytics: no analytics service; events are dropped");
    return;
  }
  service_->CheckAndFixDependencies([this](DependencyStatus status) { OnDependenciesChecked(status); });
}

void AnalyticsManager::OnDependenciesChecked(DependencyStatus status) {
  const bool ready = status == DependencyStatus::Available;
  isAnalyticsReady.store(ready, std::memory_order_release);
  // The log belongs to the main thread.
  engine::Log& log = engine_.log;
  // The posted task captures the log and not this, so it does not need the component to be alive
  // when it runs.
  engine_.mainThread.Post([&log, ready, status] {
    if (ready) log.Info("Analytics Ready");
    else log.Info(std::string("analytics: not available (") + ToString(status) + "); events are dropped");
  });
}

void AnalyticsManager::LogEvent(std::string_view _eventName) {
  // Without a service the flag stays false, so the null pointer below is never reached.
  if (!isAnalyticsReady.load(std::memory_order_acquire)) return;
  service_->LogEvent(_eventName);
}

}  // namespace Common
