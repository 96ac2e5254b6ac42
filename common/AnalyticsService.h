#pragma once
// The analytics service's client: a dependency check, then events by name.

#include <functional>
#include <string_view>

namespace Common {

// The outcome of the dependency check.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailableOther,
};

// A name for the log.
const char* ToString(DependencyStatus status);

class AnalyticsService {
 public:
  // Ends any check in flight: its completion never runs after this.
  virtual ~AnalyticsService() = default;
  // Checks (and repairs where it can) what the service needs; done may run on
  // any thread, once.
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  // Records one event with no parameters; main thread only.
  virtual void LogEvent(std::string_view name) = 0;
};

}  // namespace Common
