/*
 * Turns a dependency check's outcome into a fixed word for log lines.
 */
#include "common/AnalyticsService.h"

namespace Common {

const char* ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "available";
    case DependencyStatus::UnavailableDisabled: return "disabled";
    case DependencyStatus::UnavailableInvalid: return "invalid";
    case DependencyStatus::UnavailableMissing: return "missing";
    case DependencyStatus::UnavailableOther: return "unavailable";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "unknown";
}

}  // namespace Common
