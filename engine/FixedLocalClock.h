#pragma once
// A clock that says what it is told: for tests and replays.

#include <cstdint>

#include "engine/LocalClock.h"

namespace engine {

class FixedLocalClock : public LocalClock {
 public:
  // Starts at the given time.
  explicit FixedLocalClock(const LocalDateTime& now = {}) : now_(now) {}
  // The time last set.
  LocalDateTime Now() const override { return now_; }
  // Sets the time.
  void Set(const LocalDateTime& now) { now_ = now; }
  // Moves the time on (back when negative) by seconds, keeping the UTC offset.
  void Advance(std::int64_t seconds) {
    now_ = FromEpochSeconds(now_.epochSeconds + seconds, now_.utcOffsetSeconds);
  }

 private:
  LocalDateTime now_;
};

}  // namespace engine
