/*
 * Answers session lookups from sixteen separately locked shards chosen by the token hash. After a
 * miss in Find the caller takes a Ticket, reads the store and hands the result to Keep, which
 * compares the ticket with the shard's count of Forget calls.
 */
#include "server/SessionCache.h"

#include <algorithm>

namespace server {

// The capacity is split evenly and rounded down, so 100 gives 6 entries a shard, 96 in all.
SessionCache::SessionCache(std::size_t capacity, std::int64_t recheckMilliseconds)
    : shardCapacity_(std::max<std::size_t>(1, capacity / kShardCount)), recheckMilliseconds_(recheckMilliseconds) {}

SessionCache::Shard& SessionCache::ShardOf(std::string_view tokenHash) {
  return shards_[KeyHash{}(tokenHash) % kShardCount];
}

std::optional<std::int64_t> SessionCache::Find(std::string_view tokenHash, std::int64_t nowUtcMilliseconds) {
  Shard& shard = ShardOf(tokenHash);
  std::lock_guard lock(shard.mutex);
  const auto found = shard.entries.find(tokenHash);
  if (found == shard.entries.end()) return std::nullopt;
  const Entry& entry = found->second;
  if (nowUtcMilliseconds < entry.expires && nowUtcMilliseconds < entry.recheckAt) return entry.playerId;
  // Expired or stale: the store decides again.
  shard.entries.erase(found);
  return std::nullopt;
}

std::uint64_t SessionCache::Ticket(std::string_view tokenHash) {
  Shard& shard = ShardOf(tokenHash);
  std::lock_guard lock(shard.mutex);
  return shard.forgotten;
}

void SessionCache::Keep(std::uint64_t ticket, std::string_view tokenHash, std::int64_t playerId,
                        std::int64_t expiresUtcMilliseconds, std::int64_t nowUtcMilliseconds) {
  Shard& shard = ShardOf(tokenHash);
  const Entry entry{playerId, expiresUtcMilliseconds, nowUtcMilliseconds + recheckMilliseconds_};
  std::lock_guard lock(shard.mutex);
  // The count is the shard's, so forgetting another session there also drops this one; that costs
  // only another store read.
  if (ticket != shard.forgotten) return;
  const auto found = shard.entries.find(tokenHash);
  // Replacing comes before the capacity test, so renewing a held session pushes none out.
  if (found != shard.entries.end()) {
    found->second = entry;
    return;
  }
  // Any entry may go: one dropped is only read from the store again.
  if (shard.entries.size() >= shardCapacity_) shard.entries.erase(shard.entries.begin());
  shard.entries.emplace(std::string(tokenHash), entry);
}

void SessionCache::Forget(std::string_view tokenHash) {
  Shard& shard = ShardOf(tokenHash);
  std::lock_guard lock(shard.mutex);
  // Counted even when no entry is held, because a store read under way may be about to Keep the
  // old session.
  ++shard.forgotten;
  const auto found = shard.entries.find(tokenHash);
  if (found != shard.entries.end()) shard.entries.erase(found);
}

std::size_t SessionCache::Size() const {
  std::size_t size = 0;
  // Shards are locked one after another, so the sum is no single moment's count while others
  // write.
  for (const Shard& shard : shards_) {
    std::lock_guard lock(shard.mutex);
    size += shard.entries.size();
  }
  return size;
}

}  // namespace server
