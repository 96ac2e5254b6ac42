#pragma once
// Whatever owns timed sequences and timed calls (a component). The owner keeps
// the heads of its lists; destroying the owner ends everything on them.

#include <cstdint>

namespace engine {

inline constexpr std::uint32_t kNoSlot = 0xffffffffu;

class TimedOwner {
 public:
  virtual ~TimedOwner() = default;
  // Runs the owner's timed call with the given action number.
  virtual void RunTimedCall(std::uint16_t action) = 0;

  // Heads of the intrusive lists of the owner's sequences and timed calls.
  std::uint32_t firstSequence = kNoSlot;
  std::uint32_t firstTimedCall = kNoSlot;
};

}  // namespace engine
