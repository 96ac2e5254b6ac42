#pragma once
// The backend's operations over HTTP's terms: a request in, an answer out,
// whatever carries them. Every input is checked here before it reaches the
// store; a refused request changes nothing. Safe from many threads at once.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/AnswerMemo.h"
#include "server/ApiConfig.h"
#include "server/ApiExchange.h"
#include "server/RequestLimiter.h"
#include "server/ServerStore.h"

namespace server {

class Api {
 public:
  Api(ServerStore& store, ApiConfig config);
  // The answer to one request: 200 with the operation's result, or an error
  // status with {"error": reason}.
  ApiResponse Handle(const ApiRequest& request);

  // The routes as (method, path pattern with "*" for a variable segment), by route number.
  std::vector<std::pair<std::string, std::string>> RouteNames() const;
  // The number of the route a request goes to; -1 for none.
  int RouteNumber(std::string_view method, std::string_view path) const;
  // How many requests failed because the store did (answered 503).
  std::int64_t StoreFailures() const { return storeFailures_.load(std::memory_order_relaxed); }

 private:
  // A request matched to its route: who sent it and the path's variable part.
  struct Call {
    const ApiRequest& request;
    std::int64_t playerId = 0;
    std::string_view pathValue;
  };
  using Operation = ApiResponse (Api::*)(const Call& call);
  // One operation of the wire: how it is reached and what it needs.
  struct Route {
    const char* method;
    // Segments of the path; "*" takes one segment as the call's pathValue.
    std::vector<std::string_view> pattern;
    bool needsToken;
    // The per-account limit it counts against; none for requests without a token.
    std::optional<RequestKind> limit;
    Operation operation;
  };

  ApiResponse Dispatch(const ApiRequest& request);
  // The player of the request's session; throws 401 without a valid one.
  std::int64_t Authenticate(const ApiRequest& request);
  ApiResponse LoginDevice(const Call& call);
  ApiResponse Logout(const Call& call);
  ApiResponse SetDisplayName(const Call& call);
  ApiResponse SetContactEmail(const Call& call);
  ApiResponse CallFunction(const Call& call);
  ApiResponse ReadBoard(const Call& call);
  ApiResponse ReadBoardAroundMe(const Call& call);
  ApiResponse ReadTime(const Call& call);
  ApiResponse AddEvents(const Call& call);
  ApiResponse Health(const Call& call);
  void Log(const std::string& line) const;

  ServerStore& store_;
  ApiConfig config_;
  // The store's own when several processes share it, else this process's.
  std::unique_ptr<RequestLimiter> limiter_;
  std::vector<Route> routes_;
  // The text of each board page as last answered.
  AnswerMemo boardPages_;
  std::atomic<std::int64_t> storeFailures_{0};
};

}  // namespace server
