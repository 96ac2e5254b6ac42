#pragma once
// Runs a step with the process's standard error caught: what libraries print
// there while it runs (the sound system's complaints on a machine without a
// sound card) is handed back instead of reaching the terminal. Main thread
// only, before other threads start. In a browser it only runs the step.

#include <functional>
#include <string>

namespace app {

// What was written to standard error while the step ran.
std::string CaptureStderr(const std::function<void()>& step);

}  // namespace app
