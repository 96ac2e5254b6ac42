/*
 * Keeps log lines in a bounded queue, first echoing each to standard error when that is switched
 * on. The queries scan only what is still kept, so a line pushed out by newer ones no longer
 * counts.
 */
#include "engine/Log.h"

#include <cstdio>

namespace engine {

const char* LevelTag(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "[debug]";
    case LogLevel::Info: return "[info] ";
    case LogLevel::Error: break;
  }
  return "[error]";
}

void Log::Write(LogLevel level, std::string_view text) {
  if (echo_) {
    std::fprintf(stderr, "%s %.*s\n", LevelTag(level),
                 static_cast<int>(text.size()), text.data());
  }
  // With a capacity of zero nothing is kept; without this return the next line would pop from an
  // empty deque.
  if (capacity_ == 0) return;
  if (lines_.size() >= capacity_) lines_.pop_front();
  lines_.push_back({level, std::string(text)});
}

void Log::SetCapacity(std::size_t lines) {
  capacity_ = lines;
  while (lines_.size() > capacity_) lines_.pop_front();
}

std::size_t Log::Count(std::string_view text) const {
  std::size_t n = 0;
  for (const auto& line : lines_) n += line.text == text;
  return n;
}

std::size_t Log::Count(LogLevel level, std::string_view text) const {
  std::size_t n = 0;
  for (const auto& line : lines_) n += line.level == level && line.text == text;
  return n;
}

bool Log::Mentions(std::string_view fragment) const {
  for (const auto& line : lines_)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace engine
