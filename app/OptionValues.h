#pragma once
// Values of the options the game and the simulator share, checked where they
// enter; a wrong one gives a sentence that names the option.

#include <cstdint>
#include <string>

namespace app {

// A whole number within the bounds, or false.
bool WholeNumber(const char* text, long long min, long long max, long long& out);

// --game callbreak|callbridge
bool ReadGame(const char* value, bool& callBreak, std::string& error);
// --table ID
bool ReadTable(const char* value, int& table, std::string& error);
// --seed S
bool ReadSeed(const char* value, std::uint64_t& seed, std::string& error);

}  // namespace app
