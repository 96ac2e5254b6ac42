#include "common/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Common {

namespace {

// Writes value as "%.*g" writes it at the precision, and says whether the text
// reads back as the value. to_chars and from_chars do so without the C
// library's locale and format parsing, which cost more than the rest of a
// score's text; a standard library without them for floating point (the web
// build's) writes through the C library, to the same digits.
bool WritesBack(float value, int precision, char* text, std::size_t size, char*& end) {
#if defined(__cpp_lib_to_chars)
  end = std::to_chars(text, text + size, static_cast<double>(value), std::chars_format::general, precision).ptr;
  float back = 0;
  return std::from_chars(text, end, back).ec == std::errc() && back == value;
#else
  const int written = std::snprintf(text, size, "%.*g", precision, static_cast<double>(value));
  end = text + (written < 0 ? 0 : written);
  return std::strtof(text, nullptr) == value;
#endif
}

}  // namespace

std::string ShortestNumber(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == std::trunc(value) && std::fabs(value) < 1e7f) return std::to_string(static_cast<int>(value));
  // The fewest significant digits that read back as the value.
  char text[32];
  char* end = text;
  for (int precision = 1; precision <= 9; ++precision)
    if (WritesBack(value, precision, text, sizeof text, end)) break;
  return std::string(text, end);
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
