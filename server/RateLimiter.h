#pragma once
// The limits of one process, exact: a sliding window over the times of each
// subject's admitted requests. Safe from many threads; a subject idle for a
// whole window is forgotten, so memory follows the active ones.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/RequestLimiter.h"

namespace server {

class RateLimiter final : public RequestLimiter {
 public:
  // The limit of each kind, in RequestKind's order.
  explicit RateLimiter(std::array<RateLimit, kRequestKindCount> limits);
  std::optional<int> Admit(std::string_view subject, RequestKind kind, std::int64_t nowUtcMilliseconds) override;
  // How many subjects are remembered now.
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
  // Hashes a string_view and a string alike, so a lookup makes no copy of the subject.
  struct SubjectHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view subject) const { return std::hash<std::string_view>{}(subject); }
  };
  // Subjects spread over shards so that requests of different ones rarely wait on one lock.
  struct Shard {
    mutable std::mutex mutex;
    std::unordered_map<std::string, std::array<Times, kRequestKindCount>, SubjectHash, std::equal_to<>> subjects;
  };
  static constexpr std::size_t kShardCount = 16;

  std::int64_t WindowMilliseconds(std::size_t kind) const;
  // Drops the times older than their window; true when none is left.
  bool Expire(std::array<Times, kRequestKindCount>& times, std::int64_t now) const;
  // Forgets the subjects of the shard with nothing left in any window.
  void Sweep(Shard& shard, std::int64_t now) const;
  // Once per longest window, one caller sweeps every shard.
  void SweepWhenDue(std::int64_t now);

  std::array<RateLimit, kRequestKindCount> limits_;
  std::int64_t longestWindowMilliseconds_ = 0;
  std::array<Shard, kShardCount> shards_;
  std::atomic<std::int64_t> lastSweepUtcMilliseconds_{0};
};

}  // namespace server
