#pragma once
// The store on a PostgreSQL database that several server processes share.
// Writes of this process's request threads share one commit (a group commit
// on one writer connection); reads use a small pool of connections.
// Positions around a player come from an in-process rank index: each board is
// loaded with one scan on first use and then kept current with every process's
// writes through a change feed (rows changed since the last poll), polled
// before each answer, so an answer reflects every write committed before the
// call began.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <vector>

#include "server/GroupCommit.h"
#include "server/PostgresConnection.h"
#include "server/RankIndex.h"
#include "server/ServerStore.h"

namespace server {

class PostgresServerStore final : public ServerStore {
 public:
  // Connects to a postgresql://user:password@host:port/db URL and makes the
  // schema when missing; throws StoreError (never showing the password) when
  // it cannot. readConnections: the size of the read pool.
  explicit PostgresServerStore(const std::string& url, int readConnections = 4);
  ~PostgresServerStore() override;

  std::optional<LoginOutcome> LoginDevice(std::string_view deviceHash, bool create) override;
  void SaveSession(std::string_view tokenHash, std::int64_t playerId, std::int64_t expiresUtcMilliseconds) override;
  std::optional<std::int64_t> FindSession(std::string_view tokenHash, std::int64_t nowUtcMilliseconds) override;
  void SetDisplayName(std::int64_t playerId, std::string_view displayName) override;
  void SetContactEmail(std::int64_t playerId, std::string_view email) override;
  bool AddToStatistic(const StatisticAdd& add) override;
  std::vector<BoardEntry> Top(std::string_view statistic, std::string_view month, std::int64_t start,
                              std::int64_t max) override;
  std::vector<BoardEntry> AroundPlayer(std::string_view statistic, std::string_view month, std::int64_t playerId,
                                       std::int64_t max) override;
  std::int64_t AddEvents(std::int64_t playerId, const std::vector<AnalyticsEvent>& events) override;

 private:
  class ReadLease;
  struct FeedRow;

  // Runs the write in this process's next group commit on the writer
  // connection; key names what it locks and orders it within the batch.
  void Write(const std::string& key, const std::function<void(PostgresConnection& writer)>& job);
  // Runs a batch of writes in one transaction, each behind its own savepoint.
  void RunBatch(std::vector<GroupCommit::Job>& jobs, std::vector<std::exception_ptr>& outcomes);
  // Makes the board current in the rank index: loads it when absent, then
  // applies the change feed; a poll that began after the call began serves it.
  void SyncBoard(const std::string& board);
  // Loads the waiting boards and applies the rows changed since the last poll.
  void PollFeed(PostgresConnection& connection);
  void LoadBoard(PostgresConnection& connection, const std::string& board);
  // The entries of these players on the board, in the order given.
  std::vector<BoardEntry> Entries(PostgresConnection& connection, std::string_view statistic, std::string_view month,
                                  const std::vector<std::int64_t>& players);

  std::unique_ptr<PostgresConnection> writer_;
  GroupCommit commit_;

  std::mutex poolMutex_;
  std::condition_variable poolFree_;
  std::vector<std::unique_ptr<PostgresConnection>> idle_;

  RankIndex ranks_;
  // Held shared while the index is read, exclusive while a board is dropped.
  std::shared_mutex boardsMutex_;
  // Guards the feed's state; one poll runs at a time.
  std::mutex feedMutex_;
  std::condition_variable feedDone_;
  bool polling_ = false;
  std::int64_t pollsStarted_ = 0;
  std::int64_t pollsFinished_ = 0;
  std::set<std::string, std::less<>> loadedBoards_;
  std::set<std::string, std::less<>> boardsToLoad_;
  // Rows changed by transactions from this id on are read by the next poll.
  std::optional<std::uint64_t> feedMark_;
};

}  // namespace server
