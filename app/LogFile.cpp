/*
 * Moves log lines from memory to a file: Open hands out the stream's owner, and Drain empties the
 * log into it.
 */
#include "app/LogFile.h"

#include <cerrno>
#include <cstring>

namespace app {

std::unique_ptr<LogFile> LogFile::Open(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    error = "cannot write the log to " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  // make_unique cannot reach the private constructor.
  return std::unique_ptr<LogFile>(new LogFile(file));
}

void LogFile::Drain(engine::Log& log) {
  if (log.Lines().empty()) return;
  // The space after "[info]" keeps the texts aligned with those after "[error]".
  for (const auto& line : log.Lines())
    std::fprintf(file_.get(), "%s %s\n", line.level == engine::LogLevel::Error ? "[error]" : "[info] ", line.text.c_str());
  std::fflush(file_.get());
  log.Clear();
}

}  // namespace app
