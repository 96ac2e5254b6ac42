// The replay script parser on any text: it either gives steps that keep its
// promises (times from 0 to ten hours that never go back, points on the
// canvas, line numbers in order) or a message naming the line.

#include <cmath>
#include <string>
#include <string_view>

#include "app/ReplayScript.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  app::ReplayScript script;
  std::string error;
  if (!app::ReplayScript::Parse(text, "fuzz.txt", script, error)) {
    fuzz::Check(error.rfind("fuzz.txt line ", 0) == 0, "a refusal names the line");
    return 0;
  }
  fuzz::Check(error.empty(), "no message on success");
  double last = 0;
  int line = 0;
  for (const app::ScriptStep& step : script.Steps()) {
    fuzz::Check(std::isfinite(step.at) && step.at >= 0 && step.at <= 36000, "a time from 0 to ten hours");
    fuzz::Check(step.at + 1e-9 >= last, "times never go back");
    fuzz::Check(step.line > line, "line numbers in order");
    if (step.kind == app::ScriptStep::Kind::TapPoint)
      fuzz::Check(std::fabs(step.point.x) <= 100000 && std::fabs(step.point.y) <= 100000, "a point near the canvas");
    if (step.kind == app::ScriptStep::Kind::TapNode) fuzz::Check(!step.path.empty(), "a node path");
    last = step.at;
    line = step.line;
  }
  return 0;
}
