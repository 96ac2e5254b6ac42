#pragma once
// The server's log: whole lines with the UTC time in front, to standard
// error or appended to a file, from many threads without interleaving; as
// plain text or as one JSON object a line, for a log collector.
// Callers never pass a token, a device identifier or a player's name.

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace server {

// How the lines are written.
enum class LogFormat {
  // "2026-12-25T03:58:00.123Z <line>"
  Text,
  // {"time":"2026-12-25T03:58:00.123Z","message":"<line>"}, a request's record with its fields.
  Json,
};

// One answered request, as the HTTP front logs it.
struct RequestLogRecord {
  std::string method;
  // Without the query, printable ASCII only.
  std::string path;
  int status = 0;
  std::int64_t microseconds = 0;
};

// The record as a text line: "GET /v1/time 200 153us".
std::string RequestLogText(const RequestLogRecord& record);

class ServerLog {
 public:
  // Writes to standard error.
  explicit ServerLog(LogFormat format = LogFormat::Text);
  // Appends to the file; throws std::runtime_error naming it when it cannot be opened.
  explicit ServerLog(const std::string& path, LogFormat format = LogFormat::Text);
  ~ServerLog();
  ServerLog(const ServerLog&) = delete;
  ServerLog& operator=(const ServerLog&) = delete;

  // Writes the line and flushes it.
  void Write(const std::string& line);
  // Writes the request's record and flushes it.
  void Write(const RequestLogRecord& record);

 private:
  void WriteStamped(const std::string& text);

  LogFormat format_;
  std::mutex mutex_;
  std::FILE* file_;
  bool owned_;
};

}  // namespace server
