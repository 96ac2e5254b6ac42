#pragma once
// Why the advertising service could not load an ad.

#include <string>

namespace Common {

struct AdError {
  // The service's explanation, for the log.
  std::string message;
};

}  // namespace Common
