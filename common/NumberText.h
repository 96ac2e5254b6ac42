#pragma once
// Numbers as the game writes them in labels, texts and traces.

#include <string>

namespace Common {

// The shortest text that reads back as the same float: 4 -> "4", 3.2f -> "3.2", -4 -> "-4".
std::string ShortestNumber(float value);
std::string ShortestNumber(int value);
// Exactly one digit after the decimal point, halves rounded away from zero: 12.3, 0.0, -4.0.
std::string OneDecimal(float value);

}  // namespace Common
