#pragma once
// "37.5% [35.4, 39.6]": a share of some count with its 95 % Wilson interval,
// as the arenas report how often a player finished where.

#include <cmath>
#include <cstdio>
#include <string>

namespace Common {

inline std::string ShareText(long count, long total) {
  if (total <= 0) return "-";
  const double n = static_cast<double>(total), p = static_cast<double>(count) / n, z = 1.96;
  const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
  char text[64];
  std::snprintf(text, sizeof text, "%.1f%% [%.1f, %.1f]", 100 * p, 100 * (centre - half), 100 * (centre + half));
  return text;
}

}  // namespace Common
