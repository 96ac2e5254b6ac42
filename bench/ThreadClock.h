#pragma once
// The calling thread's own time on a core, where the system keeps one: on a
// machine shared with other work a wall clock also counts the time the thread
// waited for a core, which is not the work being measured. Under node (the
// browser build's programs) the process's time on a core, which is the main
// thread's while the page's other threads sleep; elsewhere the steady clock.

#include <chrono>
#include <cstdint>
#include <ctime>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// (Defined here: each program that times with it includes it once.)
// Microseconds of the process on a core under node, or the wall's milliseconds
// times 1000 where there is no node.
EM_JS(double, ThreadClockMicroseconds, (), {
  if (typeof process !== "undefined" && process.cpuUsage) {
    const used = process.cpuUsage();
    return used.user + used.system;
  }
  return performance.now() * 1000;
});
#endif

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
#elif defined(__EMSCRIPTEN__)
      "the process's time on a core under node";
#else
      "wall time";
#endif

  static time_point now() noexcept {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return time_point(duration(std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec));
#elif defined(__EMSCRIPTEN__)
    return time_point(duration(static_cast<std::int64_t>(ThreadClockMicroseconds() * 1000)));
#else
    return time_point(std::chrono::duration_cast<duration>(std::chrono::steady_clock::now().time_since_epoch()));
#endif
  }
};

}  // namespace bench
