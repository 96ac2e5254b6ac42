#pragma once
// The server's log: whole lines with the UTC time in front, to standard
// error or appended to a file, from many threads without interleaving.
// Callers never pass a token, a device identifier or a player's name.

#include <cstdio>
#include <mutex>
#include <string>

namespace server {

class ServerLog {
 public:
  // Writes to standard error.
  ServerLog();
  // Appends to the file; throws std::runtime_error naming it when it cannot be opened.
  explicit ServerLog(const std::string& path);
  ~ServerLog();
  ServerLog(const ServerLog&) = delete;
  ServerLog& operator=(const ServerLog&) = delete;

  // Writes "2026-12-25T03:58:00.123Z <line>" and flushes it.
  void Write(const std::string& line);

 private:
  std::mutex mutex_;
  std::FILE* file_;
  bool owned_;
};

}  // namespace server
