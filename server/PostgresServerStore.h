#pragma once
// The store on a PostgreSQL database that several server processes share.
// Writes of this process's request threads share commits (a group commit on
// one writer connection, or one per lane): a batch's statistic adds go to the
// database as one statement. Reads use a pool of connections; sessions,
// once saved or found, are kept in memory for a few seconds (so one deleted
// by any process or an operator stops working on every process soon); callers
// of one page of a board at once share its query, one that began after their
// calls. The schema is brought to this server's version at start
// (PostgresSchema), and the request limits are counted in the database
// (PostgresRequestLimits), so both hold across the processes.
//
// Positions around a player (and pages deep in a board) come from an
// in-process rank index, never from a count over the board: each board is
// loaded with one ordered scan on first use, then kept current with every
// process's writes through a change feed. Each statistics row carries the id
// of the transaction that last wrote it; a poll reads the rows whose id is at
// least the mark, and the new mark is the oldest transaction still running in
// the poll's own snapshot, so a transaction that commits after the poll (even
// one that began before it) is read by a later poll; rows read twice are
// simply set again.
// Staleness: none for committed writes. The feed is polled before every
// answer that uses the index (concurrent callers share one poll), so an
// answer reflects every write committed, by any process, before the call
// began; that costs one indexed query per answer instead of a timer's load on
// an idle server, and a player sees their own new value at once. A
// transaction left open on the database holds the mark back, and polls then
// re-read every row changed since it began.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/GroupCommit.h"
#include "server/PostgresConnection.h"
#include "server/RankIndex.h"
#include "server/ServerStore.h"
#include "server/SessionCache.h"
#include "server/SharedReads.h"

namespace server {

class PostgresServerStore final : public ServerStore {
 public:
  // Enough readers that a process's request threads seldom wait for one, few
  // enough that two processes stay well inside PostgreSQL's 100 connections.
  static constexpr int kDefaultReadConnections = 32;
  // Each lane's commits wait on the database in turn; a few lanes keep it busy.
  static constexpr int kDefaultWriteLanes = 3;

  // Connects to a postgresql://user:password@host:port/db URL and makes the
  // schema when missing; throws StoreError (never showing the password) when
  // it cannot. readConnections: the size of the read pool; writeLanes: how
  // many writer connections, each with its own group commit (a write goes to
  // the lane of its player or device).
  // Read connections are opened as the load needs them, up to readConnections.
  explicit PostgresServerStore(const std::string& url, int readConnections = kDefaultReadConnections,
                               int writeLanes = kDefaultWriteLanes);
  ~PostgresServerStore() override;

  std::optional<LoginOutcome> LoginDevice(std::string_view deviceHash, bool create) override;
  void SaveSession(std::string_view tokenHash, std::int64_t playerId, std::int64_t expiresUtcMilliseconds) override;
  std::optional<std::int64_t> FindSession(std::string_view tokenHash, std::int64_t nowUtcMilliseconds) override;
  void DeleteSession(std::string_view tokenHash) override;
  std::int64_t DeleteExpiredSessions(std::int64_t nowUtcMilliseconds) override;
  void SetDisplayName(std::int64_t playerId, std::string_view displayName) override;
  void SetContactEmail(std::int64_t playerId, std::string_view email) override;
  bool AddToStatistic(const StatisticAdd& add) override;
  std::vector<BoardEntry> Top(std::string_view statistic, std::string_view month, std::int64_t start,
                              std::int64_t max) override;
  std::vector<BoardEntry> AroundPlayer(std::string_view statistic, std::string_view month, std::int64_t playerId,
                                       std::int64_t max) override;
  std::int64_t AddEvents(std::int64_t playerId, const std::vector<AnalyticsEvent>& events) override;
  // Deletes every session of the player in the database (an operator's
  // revocation: every process stops taking them within seconds); returns how many.
  static std::int64_t RevokeSessionsOf(const std::string& url, std::int64_t playerId);
  // Every lane's batch sizes together and the rank index's memory.
  StoreFigures Figures() const override;
  // Limits counted in the database, on connections of their own.
  std::unique_ptr<RequestLimiter> MakeSharedLimiter(const std::array<RateLimit, kRequestKindCount>& limits) override;

 private:
  class ReadLease;
  // A writer connection and the group commit that batches onto it.
  struct WriteLane {
    std::unique_ptr<PostgresConnection> writer;
    std::unique_ptr<GroupCommit> commit;
  };

  // Runs the write in the next group commit of its lane; key names what it
  // locks, picks the lane and orders the write within the batch. A statistic
  // add also gives add and applied, so the batch can run its adds as one
  // statement (job runs it alone when the batch must go job by job).
  void Write(const std::string& key, const std::function<void(PostgresConnection& writer)>& job,
             const StatisticAdd* add = nullptr, bool* applied = nullptr);
  // Runs a batch of writes in one transaction, in the order of their keys.
  void RunBatch(PostgresConnection& writer, std::vector<GroupCommit::Job>& jobs,
                std::vector<std::exception_ptr>& outcomes);
  // Runs and commits the batch as one block; false (rolled back) when a job failed.
  bool RunAtOnce(PostgresConnection& writer, std::vector<GroupCommit::Job>& jobs,
                 const std::vector<std::size_t>& order);
  // Runs and commits the batch with a savepoint per job, so a failing job fails alone.
  void RunJobByJob(PostgresConnection& writer, std::vector<GroupCommit::Job>& jobs,
                   const std::vector<std::size_t>& order, std::vector<std::exception_ptr>& outcomes);
  // Makes the board current in the rank index: loads it when absent, then
  // applies the change feed; a poll that began after the call began serves it.
  void SyncBoard(const std::string& board);
  // Loads the waiting boards and applies the rows changed since the last poll.
  void PollFeed(PostgresConnection& connection);
  void LoadBoard(PostgresConnection& connection, const std::string& board);
  // The entries of these players on the board, in the order given.
  std::vector<BoardEntry> Entries(std::string_view statistic, std::string_view month,
                                  const std::vector<std::int64_t>& players);
  // The entries of the players from the rows of the entries' query.
  static std::vector<BoardEntry> EntriesOf(const PostgresResult& rows, const std::vector<std::int64_t>& players);

  std::vector<std::unique_ptr<WriteLane>> lanes_;

  std::string url_;
  std::mutex poolMutex_;
  std::condition_variable poolFree_;
  std::vector<std::unique_ptr<PostgresConnection>> idle_;
  // The pool's size, and how many of its connections are open (idle or leased).
  int poolSize_;
  int opened_ = 0;

  // Sessions found lately, read again after a few seconds.
  SessionCache sessions_;

  // The board's first pages, read through SQL.
  SharedReads topPages_;
  // The entries of listed players, for places read through the rank index.
  SharedReads entryReads_;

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
