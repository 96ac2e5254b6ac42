#pragma once
// Copies the engine's log lines to a file as they come (for tests that watch a
// running game), one line each, flushed at once. The engine keeps its lines in
// memory; each copy takes them out, so memory stays flat over a long run.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/Log.h"

namespace app {

class LogFile {
 public:
  // Opens (truncates) the file; nullptr with the reason when it cannot.
  static std::unique_ptr<LogFile> Open(const std::string& path, std::string& error);

  // Writes the lines logged since the last copy and takes them out of the log.
  void Drain(engine::Log& log);

 private:
  explicit LogFile(std::FILE* file) : file_(file, std::fclose) {}
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

}  // namespace app
