/*
 * Turns a script's text into a checked list of timed steps, stopping at the first line that is
 * wrong. Load reads the whole file and hands it to Parse, which cuts it into lines and has
 * ParseLine check those that are neither blank nor comments. Parse adds what a single line cannot
 * tell: its number and whether the times keep their order. A refused script must not be replayed,
 * since the steps before the bad line stay in it.
 */
#include "app/ReplayScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/FilePaths.h"

namespace app {
namespace {

constexpr std::size_t kMaxScriptBytes = 1u << 20;
constexpr double kMaxSeconds = 36000;
constexpr float kMaxCoordinate = 100000;

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool Decimal(const std::string& text, double& out) {
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so "2.5s" leaves end at the s and is
  // refused. Empty text needs its own test, because end would already stand on the terminator. The
  // isfinite test refuses "inf" and "nan", which strtod accepts.
  if (text.empty() || errno != 0 || *end != '\0' || !std::isfinite(value)) return false;
  out = value;
  return true;
}

}  // namespace

bool ReplayScript::ParseLine(std::string_view line, ScriptStep& step, std::string& reason) {
  const auto words = Words(line);
  if (words.size() < 2) {
    reason = "expected <seconds> <step>";
    return false;
  }
  if (!Decimal(words[0], step.at) || step.at < 0 || step.at > kMaxSeconds) {
    reason = "\"" + words[0] + "\" is not a time in seconds from 0 to " + std::to_string(static_cast<int>(kMaxSeconds));
    return false;
  }
  const std::string& what = words[1];
  const std::size_t args = words.size() - 2;
  if (what == "back" || what == "autoplay" || what == "stop") {
    if (args != 0) {
      reason = "\"" + what + "\" takes nothing after it";
      return false;
    }
    step.kind = what == "back" ? ScriptStep::Kind::Back : what == "autoplay" ? ScriptStep::Kind::Autoplay
                                                                              : ScriptStep::Kind::Stop;
    return true;
  }
  if (what != "tap") {
    reason = "unknown step \"" + what + "\" (tap, back, autoplay or stop)";
    return false;
  }
  double x = 0, y = 0;
  // Two words that are not both numbers fall through to the last reason. A single word is taken as
  // a node path even when it looks like a number, as in "tap 5".
  if (args == 2 && Decimal(words[2], x) && Decimal(words[3], y)) {
    if (std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate) {
      reason = "the point is far off the canvas";
      return false;
    }
    step.kind = ScriptStep::Kind::TapPoint;
    step.point = {static_cast<float>(x), static_cast<float>(y)};
    return true;
  }
  if (args == 1) {
    step.kind = ScriptStep::Kind::TapNode;
    step.path = words[2];
    return true;
  }
  reason = "tap takes <x> <y> or a node path";
  return false;
}

bool ReplayScript::Parse(std::string_view text, const std::string& name, ReplayScript& script, std::string& error) {
  script.steps_.clear();
  int number = 0;
  double last = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Counted before blank and comment lines are skipped, so the number matches the line in the
    // file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    ScriptStep step;
    std::string reason;
    if (ParseLine(line, step, reason)) {
      // After a step at 2.5 another at 2.5 passes, and one at 2.4 is refused. The first step is
      // measured against 0, which ParseLine has already made the lowest time.
      if (step.at + 1e-9 < last) reason = "the time goes back (the line before is at " + std::to_string(last) + " s)";
    }
    if (!reason.empty()) {
      error = name + " line " + std::to_string(number) + ": " + reason + ": \"" + std::string(line) + "\"";
      return false;
    }
    step.line = number;
    last = step.at;
    script.steps_.push_back(std::move(step));
  }
  return true;
}

bool ReplayScript::Load(const std::string& path, ReplayScript& script, std::string& error) {
  // Only a regular file: a folder reads as nothing, and a FIFO with no writer would never answer.
  if (std::string why; !engine::IsReadableFile(path, why)) {
    error = "cannot read the script: " + why;
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read script " + path;
    return false;
  }
  std::string text;
  text.reserve(4096);
  char buffer[4096];
  // The last block usually falls short and makes read fail, but gcount still tells what arrived:
  // 5000 bytes come as 4096, then 904, and then 0 ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
      error = "script " + path + " is larger than a megabyte";
      return false;
    }
  }
  return Parse(text, path, script, error);
}

}  // namespace app
