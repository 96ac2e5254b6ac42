#pragma once
// Where the backend keeps its accounts, sessions, profiles, monthly statistics
// and analytics events. Every write returns only once it is durable (on disk,
// or committed by PostgreSQL); a failure throws StoreError and changes nothing.
// Implementations are safe to call from many request threads at once.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/Histogram.h"
#include "server/RequestLimiter.h"

namespace server {

// The store could not do what was asked (the disk, the database, a lost connection).
struct StoreError : std::runtime_error {
  // What kind of trouble it is.
  enum class Kind {
    Unavailable,  // may pass: the disk, the database, a connection
    ForeignFile,  // the store's file is not a store of this server (another file, or damaged)
  };
  explicit StoreError(const std::string& reason, Kind errorKind = Kind::Unavailable)
      : std::runtime_error(reason), kind(errorKind) {}
  Kind kind;
};

// A statistic add refused because the sum would pass the largest value a
// store keeps (2^63 - 1); nothing was changed, the report not marked applied.
struct StatisticOverflow : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Takes one line about the store's work (never a secret or a name); a store
// given none writes its lines to standard error.
using StoreLog = std::function<void(const std::string&)>;

// An account found or made by a device login.
struct LoginOutcome {
  // The account's number; the wire's player_id is its decimal text.
  std::int64_t playerId = 0;
  // Whether this login made the account.
  bool created = false;
};

// One place of a board.
struct BoardEntry {
  // 0 for the first place.
  std::int64_t position = 0;
  std::int64_t playerId = 0;
  // Absent while the account has no display name.
  std::optional<std::string> displayName;
  std::int64_t value = 0;
  // The account's contact addresses (none, or the one it set).
  std::vector<std::string> contactEmails;

  bool operator==(const BoardEntry&) const = default;
};

// A statistic increase asked for by a player's report.
struct StatisticAdd {
  std::int64_t playerId = 0;
  // One of the league statistics (checked by the caller).
  std::string statistic;
  // The UTC month the amount belongs to, "YYYY-MM".
  std::string month;
  // 1 or more (checked by the caller).
  std::int64_t amount = 0;
  // The client's identifier of the report: applied once per player.
  std::string reportId;
};

// One analytics event of a batch.
struct AnalyticsEvent {
  // The client's identifier: stored once per player.
  std::string id;
  std::string name;
  // When the client logged it, milliseconds since 1970 UTC.
  std::int64_t timeUtcMilliseconds = 0;
};

// What a store tells /metrics about its work.
struct StoreFigures {
  // Writes per committed batch (of every group commit the store runs).
  HistogramCounts commitBatches;
  // The rank index's memory, estimated from its entries.
  std::int64_t rankIndexBytes = 0;
};

class ServerStore {
 public:
  virtual ~ServerStore() = default;

  // The account of the device (given as a hash of its identifier); made when
  // absent and create is set; nullopt when absent and not made.
  virtual std::optional<LoginOutcome> LoginDevice(std::string_view deviceHash, bool create) = 0;
  // Keeps a session (given as a hash of its token) until its expiry.
  virtual void SaveSession(std::string_view tokenHash, std::int64_t playerId, std::int64_t expiresUtcMilliseconds) = 0;
  // The player of a session that has not expired at nowUtcMilliseconds.
  // A session deleted (here, by another process, or by an operator) is no
  // longer found within a few seconds.
  virtual std::optional<std::int64_t> FindSession(std::string_view tokenHash, std::int64_t nowUtcMilliseconds) = 0;
  // Ends a session; it is not found by this store from now on. No session: nothing happens.
  virtual void DeleteSession(std::string_view tokenHash) = 0;
  // Deletes the sessions expired at nowUtcMilliseconds; returns how many.
  virtual std::int64_t DeleteExpiredSessions(std::int64_t nowUtcMilliseconds) = 0;
  // Sets the account's display name (already checked).
  virtual void SetDisplayName(std::int64_t playerId, std::string_view displayName) = 0;
  // Sets the account's one contact address (already checked).
  virtual void SetContactEmail(std::int64_t playerId, std::string_view email) = 0;
  // Adds the amount to the player's statistic of the month, unless the
  // player's report id was applied before; true when it was applied now.
  // A player's value "reached" at its latest increase, for ties. Throws
  // StatisticOverflow when the sum would pass 2^63 - 1.
  virtual bool AddToStatistic(const StatisticAdd& add) = 0;
  // The board of a statistic and month from a position on: value high to
  // low, ties by who reached the value first, at most max entries.
  virtual std::vector<BoardEntry> Top(std::string_view statistic, std::string_view month, std::int64_t start,
                                      std::int64_t max) = 0;
  // At most max places around the player, the player's own first; a player
  // with no value on the board gets value 0 and the position after the last place.
  virtual std::vector<BoardEntry> AroundPlayer(std::string_view statistic, std::string_view month,
                                               std::int64_t playerId, std::int64_t max) = 0;
  // Stores the player's events not stored before (by id); returns how many
  // of the batch the store now holds (new and earlier ones).
  virtual std::int64_t AddEvents(std::int64_t playerId, const std::vector<AnalyticsEvent>& events) = 0;

  // The store's figures for /metrics; none by default.
  virtual StoreFigures Figures() const { return {}; }
  // A limiter that counts in the store, for a store that several server
  // processes share (so the limits hold across them); nullptr: the store has
  // one process, which counts by itself.
  virtual std::unique_ptr<RequestLimiter> MakeSharedLimiter(const std::array<RateLimit, kRequestKindCount>&) {
    return nullptr;
  }
};

}  // namespace server
