#pragma once
// Sessions the store found lately, kept in memory so that a request's token
// costs no read of the store. An entry answers only before its session's
// expiry (the exact one the store holds) and for a short while after it was
// read, so a session an operator deleted from the store stops working soon.
// Bounded: a full shard drops an entry to take a new one. Safe from many threads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

class SessionCache {
 public:
  // Holds at most capacity sessions; each is read again from the store once
  // recheckMilliseconds passed since it was read.
  SessionCache(std::size_t capacity, std::int64_t recheckMilliseconds);

  // The player of the session while it is known, not expired and fresh at now; nullopt otherwise.
  std::optional<std::int64_t> Find(std::string_view tokenHash, std::int64_t nowUtcMilliseconds);
  // Taken before the store is read: a Keep with it is dropped when the
  // session was forgotten meanwhile, so a read that raced a save keeps nothing stale.
  std::uint64_t Ticket(std::string_view tokenHash);
  // Keeps the session the store gave at now, with its expiry, unless the
  // ticket's shard forgot a session since the ticket was taken.
  void Keep(std::uint64_t ticket, std::string_view tokenHash, std::int64_t playerId,
            std::int64_t expiresUtcMilliseconds, std::int64_t nowUtcMilliseconds);
  // Forgets the session (saved again with another player or expiry).
  void Forget(std::string_view tokenHash);
  // How many sessions are held now.
  std::size_t Size() const;

 private:
  struct Entry {
    std::int64_t playerId = 0;
    std::int64_t expires = 0;
    // From here on the store is asked again.
    std::int64_t recheckAt = 0;
  };
  // Hashes a string_view and a string alike, so a lookup makes no copy of the key.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  struct Shard {
    mutable std::mutex mutex;
    std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> entries;
    // Counts the Forget calls of the shard.
    std::uint64_t forgotten = 0;
  };
  static constexpr std::size_t kShardCount = 16;

  Shard& ShardOf(std::string_view tokenHash);

  std::size_t shardCapacity_;
  std::int64_t recheckMilliseconds_;
  std::array<Shard, kShardCount> shards_;
};

}  // namespace server
