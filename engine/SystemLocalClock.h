#pragma once
// The device's clock and time zone.

#include "engine/LocalClock.h"

namespace engine {

class SystemLocalClock : public LocalClock {
 public:
  // The system time in the device's time zone (localtime_r).
  LocalDateTime Now() const override;
};

}  // namespace engine
