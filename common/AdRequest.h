#pragma once
// What an ad load asks the advertising service for.

#include <map>
#include <string>
#include <vector>

namespace Common {

struct AdRequest {
  // Interest keywords used for targeting; none in a default request.
  std::vector<std::string> keywords;
  // Network-specific extras; none in a default request.
  std::map<std::string, std::string> extras;

  // A request with no targeting and no extras.
  static AdRequest Default() { return {}; }
};

}  // namespace Common
