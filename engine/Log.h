#pragma once
// The engine's log: debug, info and error lines, kept in memory for tests and
// tools and optionally echoed to standard error. Errors are kept for what went
// wrong; the game's routine diagnostics go at debug level, so they never bury one.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Error };

// The level's tag at the start of an echoed or written line: "[debug]", "[info] ", "[error]".
const char* LevelTag(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  // Writes a debug line: routine diagnostics of the game's flow.
  void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  // Writes an info line.
  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  // Writes an error line.
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  // Echo lines to standard error as they are written (off by default).
  void SetEcho(bool echo) { echo_ = echo; }
  // How many recent lines are kept in memory; older ones are dropped first.
  void SetCapacity(std::size_t lines);

  const std::deque<LogLine>& Lines() const { return lines_; }
  // Number of kept lines equal to text (at the given level, or any).
  std::size_t Count(std::string_view text) const;
  std::size_t Count(LogLevel level, std::string_view text) const;
  // Whether a kept line contains the fragment.
  bool Mentions(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  std::deque<LogLine> lines_;
  std::size_t capacity_ = 10000;
  bool echo_ = false;
};

}  // namespace engine
