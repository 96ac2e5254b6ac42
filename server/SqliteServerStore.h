#pragma once
// The backend's embedded store: one SQLite file in WAL mode with
// synchronous=FULL, so an answered write is on disk (in a browser build, a
// rollback journal and all work done by the callers: see StoreRunner).
// Writes of all request threads go through one group commit on a single
// writer connection; reads run on a pool of reader connections beside it,
// one kept for each thread that reads at once, each with its statements
// prepared for its life. Sessions found and board pages read since the last
// commit are answered from memory (a session for a few seconds at most, so
// one deleted in the file stops working soon). Positions around a player
// come from an in-memory rank index, so they cost O(log n), not a count
// over the board.
//
// The write-ahead log: a thread of its own copies it into the file
// (PASSIVE) once it holds a thousand frames, so a commit never waits for
// that; and a commit that leaves it past its bound (WalLimits) waits while
// the writer copies it all and starts it again, so the log stays within the
// bound under any load. A log that readers keep from being copied is said in
// the store's log. After the writes stop, the log is copied and cut back.
//
// One server process uses a file at a time: the store holds an exclusive
// lock on PATH.lock, and a second process is refused with the reason (the
// rank index, the reached-order counter and what is kept in memory live in
// one process).
//
// The file's tables (schema version 2 in PRAGMA user_version, PRAGMA
// application_id 0x43427331; the steps from each version are in
// SqliteSchema.cpp, applied at start), for operators and benchmark scripts
// that fill a board with SQL before the server starts:
//
//   accounts(id INTEGER PRIMARY KEY, device_hash BLOB NOT NULL UNIQUE,
//            display_name TEXT, contact_email TEXT,
//            created INTEGER NOT NULL)        -- ms since 1970 UTC
//   sessions(token_hash BLOB PRIMARY KEY, player INTEGER NOT NULL,
//            expires INTEGER NOT NULL)        -- ms since 1970 UTC
//     index sessions_by_player(player), sessions_by_expiry(expires)
//   statistics(statistic TEXT NOT NULL, month TEXT NOT NULL,   -- "YYYY-MM"
//              player INTEGER NOT NULL, value INTEGER NOT NULL,
//              reached_order INTEGER NOT NULL,                -- ties: smaller first
//              PRIMARY KEY (statistic, month, player))
//     index statistics_by_place(statistic, month, value DESC, reached_order, player)
//   applied_reports(player INTEGER NOT NULL, report_id TEXT NOT NULL,
//                   PRIMARY KEY (player, report_id))
//   analytics_events(player INTEGER NOT NULL, event_id TEXT NOT NULL,
//                    name TEXT NOT NULL, time INTEGER NOT NULL,  -- ms since 1970 UTC
//                    PRIMARY KEY (player, event_id))
//
// Hashes are kept as the bytes given. A script filling statistics gives each
// row a distinct reached_order; the store continues after the largest one it
// finds when it opens. For example, a board of a million players (about 20 s
// with the sqlite3 tool, accounts included):
//
//   WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)
//   INSERT INTO statistics (statistic, month, player, value, reached_order)
//   SELECT 'BronzeOne', '2026-12', i, abs(random()) % 5000000, i FROM n;
//
// Last month's rows stay; a new month starts empty because the month is part
// of the key.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/FileLock.h"
#include "server/GroupCommit.h"
#include "server/RankIndex.h"
#include "server/SessionCache.h"
#include "server/ServerStore.h"

namespace server {

class SqliteConnection;

// Where the store does its work, chosen when it opens.
enum class StoreRunner {
  // A server's: batches commit on a thread of the group commit, the
  // write-ahead log is copied into the file on another, readers run beside.
  OwnThreads,
  // A browser build's (the game's own backend there, with no threads; under
  // node's threads too, for the tests): each batch runs in the caller that
  // leads it and the file keeps a rollback journal, which needs no shared
  // memory and leaves one whole file after each commit (the browser copies
  // whole files to its storage); nothing to checkpoint.
  Caller,
};

// OwnThreads, except in a browser build (Caller).
StoreRunner DefaultStoreRunner();

// How far the write-ahead log may grow (with the OwnThreads runner).
struct WalLimits {
  // The checkpoint thread copies the log from this many frames (pages) on,
  // at most once in checkpointPause: under a steady load each copy then
  // writes a hot page once for many commits, and its syncs of the file stay
  // few beside the commits' syncs of the log.
  int checkpointFrames = 1000;
  std::chrono::milliseconds checkpointPause{250};
  // A commit that leaves more frames than this waits for the whole log to be copied.
  int boundFrames = 16'384;
  // The log's file is cut back to this when it starts again.
  std::int64_t keptBytes = 4 << 20;
  // After this long without a commit, the log is copied and cut back.
  std::chrono::milliseconds idleAfter{1000};
};

class SqliteServerStore final : public ServerStore {
 public:
  // Opens the store file, making it and its tables when absent; throws
  // StoreError when the file cannot be opened or made, or is not this
  // server's store (another database, an unknown schema version). Its log
  // lines (a new file, a board loaded into the rank index) go to log.
  explicit SqliteServerStore(const std::string& path, StoreLog log = {},
                             StoreRunner runner = DefaultStoreRunner(), WalLimits walLimits = {});
  ~SqliteServerStore() override;
  SqliteServerStore(const SqliteServerStore&) = delete;
  SqliteServerStore& operator=(const SqliteServerStore&) = delete;

  // Looked up on a reader; made by a write only when absent.
  std::optional<LoginOutcome> LoginDevice(std::string_view deviceHash, bool create) override;
  // Saving a session hash again replaces its player and expiry.
  void SaveSession(std::string_view tokenHash, std::int64_t playerId, std::int64_t expiresUtcMilliseconds) override;
  // Found while nowUtcMilliseconds is before the expiry; answered from memory
  // for a few seconds after the file was read.
  std::optional<std::int64_t> FindSession(std::string_view tokenHash, std::int64_t nowUtcMilliseconds) override;
  void DeleteSession(std::string_view tokenHash) override;
  // A few thousand rows a write, so a large sweep never holds the writer long.
  std::int64_t DeleteExpiredSessions(std::int64_t nowUtcMilliseconds) override;
  // Throws StoreError when there is no such account.
  void SetDisplayName(std::int64_t playerId, std::string_view displayName) override;
  // Throws StoreError when there is no such account.
  void SetContactEmail(std::int64_t playerId, std::string_view email) override;
  // Throws StatisticOverflow (and applies nothing) when the sum would pass the largest 64-bit integer.
  bool AddToStatistic(const StatisticAdd& add) override;
  // Read by SQL on statistics_by_place; start rows are skipped by OFFSET. A
  // page read since the last commit is answered again from memory.
  std::vector<BoardEntry> Top(std::string_view statistic, std::string_view month, std::int64_t start,
                              std::int64_t max) override;
  // The player's own place first, then the places after it (lower on the
  // board), at most max in all; the board is loaded into the rank index the
  // first time it is asked for.
  std::vector<BoardEntry> AroundPlayer(std::string_view statistic, std::string_view month, std::int64_t playerId,
                                       std::int64_t max) override;
  // One write for the whole batch; every event of it is held once it returns.
  std::int64_t AddEvents(std::int64_t playerId, const std::vector<AnalyticsEvent>& events) override;

  // The group commit's batch sizes and the rank index's memory.
  StoreFigures Figures() const override;

  // Deletes every session of the player in the store file at path, beside a
  // server that may be serving it (an operator's revocation: the server's
  // processes stop taking them within seconds); returns how many. Throws
  // StoreError when the file is not a store of this server.
  static std::int64_t RevokeSessionsOf(const std::string& path, std::int64_t playerId);

  // How many write transactions committed since the store opened (each holds one or more writes).
  std::int64_t CommittedBatches() const;

 private:
  // A player's new place on a board, written by a job of the running batch.
  struct PlaceChange {
    std::string board;
    std::int64_t playerId = 0;
    std::int64_t value = 0;
    std::int64_t reachedOrder = 0;
  };

  // Makes the tables of a new file, or checks that the file holds ours and
  // brings its schema to this server's version; sets the runner's journal.
  void PrepareSchema(StoreRunner runner);
  // Applies the schema's steps after the file's version, in the open transaction.
  void Migrate(std::int64_t fromVersion);
  // Starts the checkpoint thread, which copies the write-ahead log into the file.
  void StartCheckpoints();
  // Runs the write as one job of a group-committed batch; returns once committed.
  void Write(const std::function<void(SqliteConnection&)>& write);
  // The group commit's batch: one transaction with every job; when a job
  // throws, the batch is rolled back and run again with a savepoint per job.
  void RunBatch(std::vector<GroupCommit::Job>& jobs, std::vector<std::exception_ptr>& outcomes);
  // Runs and commits the jobs in one transaction with no savepoint; false
  // (nothing written) when a job threw, whose failure is then in failure.
  bool RunJobsTogether(std::vector<GroupCommit::Job>& jobs, std::exception_ptr& failure);
  // Runs and commits the jobs in one transaction, each in a savepoint of its own.
  void RunJobsApart(std::vector<GroupCommit::Job>& jobs, std::vector<std::exception_ptr>& outcomes);
  // Commits the writer's transaction; on failure rolls it back and throws.
  void CommitWriter();
  // Asks the checkpoint thread to copy the write-ahead log once it holds enough frames.
  void CheckpointWhenDue(int walFrames);
  // Past the bound: the writer copies the whole log and starts it again before the next batch.
  void KeepWalWithinBound();
  // The checkpoint thread: checkpoints whenever asked, and cuts the log back
  // after the writes stop, until the store closes.
  void RunCheckpoints();
  // Says in the log, once until it changes, that a checkpoint could not do all it should.
  void TellCheckpoint(const std::string& problem, bool& told);
  // Gives the committed batch's new places to the boards the index holds.
  void ApplyCommittedPlaces();
  // Runs the read on a reader connection of the pool.
  void Read(const std::function<void(SqliteConnection&)>& read);
  // Loads the board into the rank index unless it is there.
  void LoadBoard(std::string_view statistic, std::string_view month);
  // Reads the board's rows into the index in one ordered scan; returns how many.
  std::int64_t ScanBoard(std::string_view statistic, std::string_view month, const std::string& board);
  // Drops the boards of the statistic older than the month from the index.
  void DropOlderBoards(std::string_view statistic, std::string_view month);

  std::string path_;
  // Where the store's own lines go.
  StoreLog log_;
  WalLimits walLimits_;
  // Held first and let go last: no other process serves the file meanwhile.
  FileLock lock_;
  std::unique_ptr<SqliteConnection> writer_;
  GroupCommit commit_;
  // The next write's reached order is one more; used by the group commit's thread only.
  std::int64_t lastReachedOrder_ = 0;
  // Places written by the running batch's jobs; used by the group commit's thread only.
  std::vector<PlaceChange> batchPlaces_;
  std::atomic<std::int64_t> committedBatches_{0};
  // One more after every commit: a kept board page read before is stale.
  std::atomic<std::uint64_t> generation_{0};

  // A board page as read, and the generation it was read in.
  struct KeptPage {
    std::uint64_t generation = 0;
    // Shared, so a reader copies it after letting go of the lock.
    std::shared_ptr<const std::vector<BoardEntry>> entries;
  };
  std::mutex pagesMutex_;
  // By statistic, month, start and count.
  std::map<std::string, KeptPage, std::less<>> pages_;

  std::mutex readersMutex_;
  // Every reader made is kept: there are never more than the threads reading at once.
  std::vector<std::unique_ptr<SqliteConnection>> idleReaders_;
  SessionCache sessions_;

  // The checkpoint thread's own connection (none with the Caller runner).
  std::unique_ptr<SqliteConnection> checkpointConnection_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool checkpointDue_ = false;
  bool closing_ = false;
  // The log's frames after the last commit (set by the writer's commit hook).
  std::atomic<int> walFrames_{0};
  // Whether the writer's last copy past the bound fell short (told once until it succeeds).
  bool boundToldStuck_ = false;
  std::thread checkpointer_;

  RankIndex index_;
  // One board loads at a time; a second asker waits for it.
  std::mutex loadMutex_;
  // Guards loadedBoards_ and loadingBoards_; held while committed places are applied.
  std::mutex boardsMutex_;
  std::set<std::string, std::less<>> loadedBoards_;
  // Boards being scanned, with the places committed meanwhile, applied after the scan.
  std::map<std::string, std::vector<PlaceChange>, std::less<>> loadingBoards_;
};

}  // namespace server
