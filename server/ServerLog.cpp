#include "server/ServerLog.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "server/UtcTime.h"

namespace server {

std::string RequestLogText(const RequestLogRecord& record) {
  return record.method + " " + record.path + " " + std::to_string(record.status) + " " +
         std::to_string(record.microseconds) + "us";
}

ServerLog::ServerLog(LogFormat format) : format_(format), file_(stderr), owned_(false) {}

ServerLog::ServerLog(const std::string& path, LogFormat format)
    : format_(format), file_(std::fopen(path.c_str(), "a")), owned_(true) {
  if (!file_) throw std::runtime_error("cannot open log file " + path + ": " + std::strerror(errno));
}

ServerLog::~ServerLog() {
  // Standard error belongs to the whole process and stays open; only a file opened by the
  // constructor is closed.
  if (owned_) std::fclose(file_);
}

void ServerLog::Write(const std::string& line) {
  if (format_ == LogFormat::Text) {
    WriteStamped(line);
    return;
  }
  const nlohmann::json record{{"time", FormatIso8601(SystemNowUtcMilliseconds(), true)}, {"message", line}};
  WriteStamped(record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void ServerLog::Write(const RequestLogRecord& record) {
  if (format_ == LogFormat::Text) {
    WriteStamped(RequestLogText(record));
    return;
  }
  const nlohmann::json line{{"time", FormatIso8601(SystemNowUtcMilliseconds(), true)},
                            {"method", record.method},
                            {"path", record.path},
                            {"status", record.status},
                            {"microseconds", record.microseconds}};
  WriteStamped(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void ServerLog::WriteStamped(const std::string& text) {
  const std::string line =
      format_ == LogFormat::Text ? FormatIso8601(SystemNowUtcMilliseconds(), true) + " " + text + "\n" : text + "\n";
  std::lock_guard lock(mutex_);
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

}  // namespace server
