#pragma once
// Per-account limits on how often each kind of request may come: at most
// count requests in any window of windowSeconds (a sliding window over the
// times of the admitted requests). Safe from many threads; an account idle
// for a whole window is forgotten, so memory follows the active accounts.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace server {

// The kinds of request that are limited apart from each other.
enum class RequestKind : std::size_t { StatisticUpdate, ProfileUpdate, Read, AnalyticsBatch };
inline constexpr std::size_t kRequestKindCount = 4;

// At most count requests in any windowSeconds.
struct RateLimit {
  int count = 0;
  int windowSeconds = 0;
};

class RateLimiter {
 public:
  // The limit of each kind, in RequestKind's order.
  explicit RateLimiter(std::array<RateLimit, kRequestKindCount> limits);
  // Counts the request and returns nullopt when it is within the limit;
  // otherwise counts nothing and returns the seconds until it would pass.
  std::optional<int> Admit(std::int64_t accountId, RequestKind kind, std::int64_t nowUtcMilliseconds);
  // How many accounts are remembered now.
  std::size_t TrackedCount() const;

 private:
  // The admitted times of one account and kind, oldest first, from head on:
  // times leaving the window only move head, and the vector is compacted once
  // half of it is gone, so each request costs O(1) however high the limit.
  struct Times {
    std::vector<std::int64_t> times;
    std::size_t head = 0;
    std::size_t Size() const { return times.size() - head; }
    bool Empty() const { return head == times.size(); }
    std::int64_t Oldest() const { return times[head]; }
  };
  // Accounts spread over shards so that requests of different accounts rarely wait on one lock.
  struct Shard {
    mutable std::mutex mutex;
    std::unordered_map<std::int64_t, std::array<Times, kRequestKindCount>> accounts;
  };
  static constexpr std::size_t kShardCount = 16;

  std::int64_t WindowMilliseconds(std::size_t kind) const;
  // Drops the times older than their window; true when none is left.
  bool Expire(std::array<Times, kRequestKindCount>& times, std::int64_t now) const;
  // Forgets the accounts of the shard with nothing left in any window.
  void Sweep(Shard& shard, std::int64_t now) const;
  // Once per longest window, one caller sweeps every shard.
  void SweepWhenDue(std::int64_t now);

  std::array<RateLimit, kRequestKindCount> limits_;
  std::int64_t longestWindowMilliseconds_ = 0;
  std::array<Shard, kShardCount> shards_;
  std::atomic<std::int64_t> lastSweepUtcMilliseconds_{0};
};

}  // namespace server
