#pragma once
// Where the local date and time come from; injected so tests can set the day.

#include "engine/LocalDateTime.h"

namespace engine {

class LocalClock {
 public:
  virtual ~LocalClock() = default;
  // The local date and time now.
  virtual LocalDateTime Now() const = 0;
};

}  // namespace engine
