#include "server/RateLimiter.h"

#include <algorithm>

namespace server {

RateLimiter::RateLimiter(std::array<RateLimit, kRequestKindCount> limits) : limits_(limits) {
  for (std::size_t kind = 0; kind < kRequestKindCount; ++kind)
    longestWindowMilliseconds_ = std::max(longestWindowMilliseconds_, WindowMilliseconds(kind));
}

std::int64_t RateLimiter::WindowMilliseconds(std::size_t kind) const {
  return std::int64_t{limits_[kind].windowSeconds} * 1000;
}

std::optional<int> RateLimiter::Admit(std::string_view subject, RequestKind kind, std::int64_t nowUtcMilliseconds) {
  const auto index = static_cast<std::size_t>(kind);
  SweepWhenDue(nowUtcMilliseconds);
  Shard& shard = shards_[SubjectHash{}(subject) % kShardCount];
  std::lock_guard lock(shard.mutex);
  auto found = shard.subjects.find(subject);
  if (found == shard.subjects.end()) found = shard.subjects.emplace(std::string(subject), std::array<Times, kRequestKindCount>{}).first;
  auto& times = found->second;
  Expire(times, nowUtcMilliseconds);
  Times& admitted = times[index];
  const auto count = static_cast<std::size_t>(std::max(limits_[index].count, 0));
  if (admitted.Size() >= count) {
    if (admitted.Empty()) return limits_[index].windowSeconds > 0 ? limits_[index].windowSeconds : 1;
    // The request passes once the oldest admitted one leaves the window.
    const std::int64_t wait = admitted.Oldest() + WindowMilliseconds(index) - nowUtcMilliseconds;
    return static_cast<int>(std::max<std::int64_t>(1, (wait + 999) / 1000));
  }
  admitted.times.push_back(nowUtcMilliseconds);
  return std::nullopt;
}

bool RateLimiter::Expire(std::array<Times, kRequestKindCount>& times, std::int64_t now) const {
  bool empty = true;
  for (std::size_t kind = 0; kind < kRequestKindCount; ++kind) {
    Times& admitted = times[kind];
    while (!admitted.Empty() && admitted.Oldest() + WindowMilliseconds(kind) <= now) ++admitted.head;
    if (admitted.Empty()) {
      admitted.times.clear();
      admitted.head = 0;
    } else if (admitted.head * 2 >= admitted.times.size()) {
      // Waiting until the expired part is at least half means an erase never moves more times than
      // it drops.
      admitted.times.erase(admitted.times.begin(), admitted.times.begin() + static_cast<std::ptrdiff_t>(admitted.head));
      admitted.head = 0;
    }
    empty = empty && admitted.Empty();
  }
  return empty;
}

void RateLimiter::Sweep(Shard& shard, std::int64_t now) const {
  for (auto it = shard.subjects.begin(); it != shard.subjects.end();) {
    if (Expire(it->second, now))
      it = shard.subjects.erase(it);
    else
      ++it;
  }
}

void RateLimiter::SweepWhenDue(std::int64_t now) {
  // Sweeping once per longest window keeps the cost of forgetting small.
  std::int64_t last = lastSweepUtcMilliseconds_.load();
  // Of several callers arriving together the exchange lets one through; the others go on without
  // sweeping.
  if (now - last < longestWindowMilliseconds_ || !lastSweepUtcMilliseconds_.compare_exchange_strong(last, now)) return;
  for (Shard& shard : shards_) {
    std::lock_guard lock(shard.mutex);
    Sweep(shard, now);
  }
}

std::size_t RateLimiter::TrackedCount() const {
  std::size_t count = 0;
  for (const Shard& shard : shards_) {
    std::lock_guard lock(shard.mutex);
    count += shard.subjects.size();
  }
  return count;
}

}  // namespace server
