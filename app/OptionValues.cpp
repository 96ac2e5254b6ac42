#include "app/OptionValues.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace app {

bool WholeNumber(const char* text, long long min, long long max, long long& out) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < min || value > max) return false;
  out = value;
  return true;
}

bool ReadGame(const char* value, bool& callBreak, std::string& error) {
  if (std::strcmp(value, "callbreak") != 0 && std::strcmp(value, "callbridge") != 0) {
    error = "--game takes callbreak or callbridge";
    return false;
  }
  callBreak = std::strcmp(value, "callbreak") == 0;
  return true;
}

bool ReadTable(const char* value, int& table, std::string& error) {
  long long number = 0;
  if (!WholeNumber(value, 0, 1000, number)) {
    error = "--table takes a table id (a whole number from 0)";
    return false;
  }
  table = static_cast<int>(number);
  return true;
}

bool ReadSeed(const char* value, std::uint64_t& seed, std::string& error) {
  long long number = 0;
  if (!WholeNumber(value, 0, 0x7fffffffffffffffLL, number)) {
    error = "--seed takes a whole number from 0";
    return false;
  }
  seed = static_cast<std::uint64_t>(number);
  return true;
}

}  // namespace app
