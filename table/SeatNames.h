#pragma once
// What the table calls each seat, in seat order 0..3 (the scoreboard's columns, the resume offer's totals).

#include <array>

namespace table {

inline constexpr std::array<const char*, 4> kSeatNames{"You", "Right", "Top", "Left"};

}  // namespace table
