#pragma once
// A request the API refuses: thrown where an input is checked and turned
// into the answer {"error": reason} with its status by Api::Handle.

#include <optional>
#include <stdexcept>
#include <string>

namespace server {

struct ApiError : std::runtime_error {
  ApiError(int statusCode, const std::string& reason, std::optional<int> retryAfter = std::nullopt)
      : std::runtime_error(reason), status(statusCode), retryAfterSeconds(retryAfter) {}

  // The HTTP status of the answer.
  int status;
  // Sent as Retry-After with a 429.
  std::optional<int> retryAfterSeconds;
};

}  // namespace server
