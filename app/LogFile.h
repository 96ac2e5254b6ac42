#pragma once
// Copies the engine's log lines to a file as they come (for tests that watch a
// running game), one line each, flushed at once. The engine keeps its lines in
// memory; each copy takes them out, so memory stays flat over a long run. A
// copy that fails (a full disk) is kept as the file's problem: the run that
// asked for the log must end, since its log would lie by omission.

#include <memory>
#include <string>

#include "engine/FilePaths.h"
#include "engine/Log.h"

namespace app {

class LogFile {
 public:
  // Opens (truncates) the file, a regular file or a new name (links followed);
  // nullptr with the reason when it cannot.
  static std::unique_ptr<LogFile> Open(const std::string& path, std::string& error);

  // Writes the lines logged since the last copy and takes them out of the log;
  // false once a write has failed (see Problem).
  bool Drain(engine::Log& log);
  // Why the log could not be written ("cannot write the log to ...: No space left
  // on device"); empty while every line was written.
  const std::string& Problem() const { return problem_; }

 private:
  LogFile(engine::OutputStream file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}
  engine::OutputStream file_;
  std::string path_;
  std::string problem_;
};

}  // namespace app
