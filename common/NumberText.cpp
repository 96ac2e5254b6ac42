#include "common/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Common {

std::string ShortestNumber(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == std::trunc(value) && std::fabs(value) < 1e7f) return std::to_string(static_cast<int>(value));
  char text[32];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}

std::string ShortestNumber(int value) { return std::to_string(value); }

std::string OneDecimal(float value) {
  const double tenths = std::round(static_cast<double>(value) * 10.0);  // halves away from zero
  // Written by hand where the tenths fit an integer (every score shown comes
  // here), as "%.1f" writes them.
  if (std::fabs(tenths) < 1e15) {
    const auto whole = static_cast<long long>(tenths);
    const auto digits = static_cast<unsigned long long>(whole < 0 ? -whole : whole);
    std::string text = whole < 0 ? "-" : "";
    text += std::to_string(digits / 10);
    text += '.';
    text += static_cast<char>('0' + digits % 10);
    return text;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", tenths / 10.0 == 0 ? 0.0 : tenths / 10.0);
  return text;
}

}  // namespace Common
