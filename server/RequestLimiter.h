#pragma once
// How often each kind of request may come from one subject (an account, or
// for new accounts a client's address): at most count requests in any
// window of windowSeconds. The API asks before it serves; a limiter either
// counts in the process (one process serves the store) or in the store that
// several processes share.

#include <cstddef>
#include <optional>
#include <string_view>

namespace server {

// The kinds of request that are limited apart from each other.
enum class RequestKind : std::size_t { StatisticUpdate, ProfileUpdate, Read, AnalyticsBatch, NewAccount };
inline constexpr std::size_t kRequestKindCount = 5;

// At most count requests in any windowSeconds.
struct RateLimit {
  int count = 0;
  int windowSeconds = 0;
};

class RequestLimiter {
 public:
  virtual ~RequestLimiter() = default;
  // Counts the subject's request and returns nullopt when it is within the
  // limit of its kind; otherwise counts nothing and returns the seconds until
  // it would pass. Throws StoreError when a shared limiter's store fails.
  virtual std::optional<int> Admit(std::string_view subject, RequestKind kind, std::int64_t nowUtcMilliseconds) = 0;
};

}  // namespace server
