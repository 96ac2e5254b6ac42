/*
 * Moves the engine's log lines to a file, one flushed batch per Drain; the first failure is kept
 * and ends all later copying.
 */
#include "app/LogFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace app {

std::unique_ptr<LogFile> LogFile::Open(const std::string& path, std::string& error) {
  engine::OutputStream file = engine::OpenOutputFile(path, "the log", error);
  if (!file) return nullptr;
  return std::unique_ptr<LogFile>(new LogFile(std::move(file), path));
}

bool LogFile::Drain(engine::Log& log) {
  if (!problem_.empty()) return false;
  if (log.Lines().empty()) return true;
  // The result is combined after each call, so a failed line does not keep the later ones from
  // being tried.
  bool written = true;
  for (const auto& line : log.Lines())
    written = std::fprintf(file_.get(), "%s %s\n", engine::LevelTag(line.level), line.text.c_str()) >= 0 && written;
  written = std::fflush(file_.get()) == 0 && written;
  if (!written) problem_ = "cannot write the log to " + path_ + ": " + std::strerror(errno);
  log.Clear();
  return written;
}

}  // namespace app
