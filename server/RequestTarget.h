#pragma once
// A request's target ("/v1/leaderboards/BronzeOne?start=0&max=30") as the
// HTTP front hands it to the API: the path and the query's parameters
// percent-decoded, for fronts that have only the raw text (the game's
// in-process backend, the fuzz target).

#include <string_view>

#include "server/ApiExchange.h"

namespace server {

// Sets the request's path and query from the target: %XX becomes its byte (a
// broken escape stays as written), "+" is a space in the query only, and a
// repeated parameter counts by its first value.
void ReadRequestTarget(std::string_view target, ApiRequest& request);

}  // namespace server
