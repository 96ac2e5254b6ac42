#pragma once
// One HTTP request to the backend's API and its answer, apart from how they
// travel (a socket through HttpServer, or a call within the game's process).

#include <map>
#include <optional>
#include <string>

namespace server {

struct ApiRequest {
  // "GET" or "POST".
  std::string method;
  // The path without the query, e.g. "/v1/leaderboards/BronzeOne/around-me".
  std::string path;
  // The query's parameters, decoded.
  std::map<std::string, std::string> query;
  // The Authorization header as sent; empty when absent.
  std::string authorization;
  // The body as sent.
  std::string body;
  // The client's IP address (behind a trusted proxy, the one it forwarded); empty when unknown.
  std::string clientAddress;
};

struct ApiResponse {
  int status = 200;
  // A JSON object: the answer, or {"error": "reason"}.
  std::string body = "{}";
  // Sent as Retry-After with a 429.
  std::optional<int> retryAfterSeconds;
};

}  // namespace server
