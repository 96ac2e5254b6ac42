/*
 * Stamps each line with the UTC time, then writes and flushes it under one lock.
 */
#include "server/ServerLog.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "server/UtcTime.h"

namespace server {

ServerLog::ServerLog() : file_(stderr), owned_(false) {}

ServerLog::ServerLog(const std::string& path) : file_(std::fopen(path.c_str(), "a")), owned_(true) {
  if (!file_) throw std::runtime_error("cannot open log file " + path + ": " + std::strerror(errno));
}

ServerLog::~ServerLog() {
  // Standard error belongs to the whole process and stays open; only a file opened by the
  // constructor is closed.
  if (owned_) std::fclose(file_);
}

void ServerLog::Write(const std::string& line) {
  const std::string stamped = FormatIso8601(SystemNowUtcMilliseconds(), true) + " " + line + "\n";
  std::lock_guard lock(mutex_);
  std::fwrite(stamped.data(), 1, stamped.size(), file_);
  std::fflush(file_);
}

}  // namespace server
