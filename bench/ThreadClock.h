#pragma once
// The calling thread's own time on a core, where the system keeps one: on a
// machine shared with other work a wall clock also counts the time the thread
// waited for a core, which is not the work being measured. Elsewhere (the
// browser build under node, whose page has one thread) the steady clock.

#include <chrono>
#include <cstdint>
#include <ctime>

namespace bench {

struct ThreadClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<ThreadClock>;
  static constexpr bool is_steady = true;
  // What the figures are of, for the programs' headers.
  static constexpr const char* kKind =
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
      "the thread's time on a core";
#else
      "wall time";
#endif

  static time_point now() noexcept {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return time_point(duration(std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec));
#else
    return time_point(std::chrono::duration_cast<duration>(std::chrono::steady_clock::now().time_since_epoch()));
#endif
  }
};

}  // namespace bench
