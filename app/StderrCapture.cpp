/*
 * Points the standard error descriptor at a temporary file while a step runs, then restores it and
 * returns what the file gathered.
 */
#include "app/StderrCapture.h"

#include <cstdio>

#ifndef __EMSCRIPTEN__
#include <unistd.h>
#endif

namespace app {

std::string CaptureStderr(const std::function<void()>& step) {
#ifdef __EMSCRIPTEN__
  step();
  return {};
#else
  std::fflush(stderr);
  std::FILE* caught = std::tmpfile();
  const int saved = caught ? dup(STDERR_FILENO) : -1;
  if (saved < 0 || dup2(fileno(caught), STDERR_FILENO) < 0) {
    // Nothing to catch with: the step still runs, its messages where they go.
    if (saved >= 0) close(saved);
    if (caught) std::fclose(caught);
    step();
    return {};
  }
  step();
  // Text still buffered must reach the file before the descriptor is switched back, or it would
  // come out on the original stream.
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string text;
  std::rewind(caught);
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, caught)) > 0;) text.append(buffer, n);
  std::fclose(caught);
  return text;
#endif
}

}  // namespace app
