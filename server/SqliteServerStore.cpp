#include "server/SqliteServerStore.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <limits>

#include "server/SqliteConnection.h"
#include "server/SqliteSchema.h"

namespace server {
namespace {

// "CBs1": marks the file as this server's store.
constexpr std::int64_t kApplicationId = 0x43427331;
// Sessions kept in memory (about 200 bytes each).
constexpr std::size_t kCachedSessions = 65'536;
// A kept session is read from the file again after this, so one deleted there
// (revoked by an operator's command) stops working within seconds.
constexpr std::int64_t kSessionRecheckMilliseconds = 3'000;
// Board pages kept between commits; all are dropped when more are asked for.
constexpr std::size_t kKeptPages = 256;
// Expired sessions deleted by one write.
constexpr int kExpiredSessionsPerWrite = 5'000;
// The writer's page cache (KiB): the pages of the places and report marks it updates stay in memory.
constexpr const char* kWriterCacheSize = "PRAGMA cache_size=-65536";
// A checkpoint that cuts the log back waits this long for readers and the writer.
constexpr int kCutBackWaitMilliseconds = 100;

// The rank index's name of a board.
std::string BoardKey(std::string_view statistic, std::string_view month) {
  std::string key(statistic);
  key += '/';
  key += month;
  return key;
}

std::int64_t NowUtcMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Ends the connection's open transaction, if SQLite has not ended it itself.
void RollBackQuietly(SqliteConnection& connection, const StoreLog& log) {
  if (!connection.InTransaction()) return;
  try {
    connection.Prepare("ROLLBACK").Run();
  } catch (const StoreError& error) {
    log(std::string("store: rollback failed: ") + error.what());
  }
}

StoreLog OrStandardError(StoreLog log) {
  if (log) return log;
  return [](const std::string& line) { std::clog << line << '\n'; };
}

std::vector<std::string> EmailsOf(const std::optional<std::string>& email) {
  if (!email) return {};
  return {*email};
}

}  // namespace

StoreRunner DefaultStoreRunner() {
#if defined(__EMSCRIPTEN__)
  return StoreRunner::Caller;
#else
  return StoreRunner::OwnThreads;
#endif
}

SqliteServerStore::SqliteServerStore(const std::string& path, StoreLog log, StoreRunner runner, WalLimits walLimits)
    : path_(path),
      log_(OrStandardError(std::move(log))),
      walLimits_(walLimits),
      lock_(path + ".lock"),
      writer_(std::make_unique<SqliteConnection>(path, true)),
      commit_([this](std::vector<GroupCommit::Job>& jobs, std::vector<std::exception_ptr>& outcomes) {
        RunBatch(jobs, outcomes);
      }, runner == StoreRunner::OwnThreads ? GroupCommit::Runner::OwnThread : GroupCommit::Runner::Caller),
      sessions_(kCachedSessions, kSessionRecheckMilliseconds) {
  PrepareSchema(runner);
  lastReachedOrder_ = writer_->QueryInt("SELECT COALESCE(MAX(reached_order), 0) FROM statistics");
  writer_->Execute(kWriterCacheSize);
  if (runner == StoreRunner::OwnThreads) StartCheckpoints();
}

void SqliteServerStore::StartCheckpoints() {
  checkpointConnection_ = std::make_unique<SqliteConnection>(path_, false);
  // A connection that has not read the file has not opened its log either,
  // and its checkpoints would do nothing.
  checkpointConnection_->QueryInt("PRAGMA schema_version");
  checkpointConnection_->SetBusyTimeout(kCutBackWaitMilliseconds);
  // The log's file is cut back to this whenever it starts again.
  writer_->Execute(("PRAGMA journal_size_limit=" + std::to_string(walLimits_.keptBytes)).c_str());
  writer_->OnCommit([this](int walFrames) {
    walFrames_.store(walFrames, std::memory_order_relaxed);
    CheckpointWhenDue(walFrames);
  });
  checkpointer_ = std::thread([this] { RunCheckpoints(); });
}

SqliteServerStore::~SqliteServerStore() {
  if (!checkpointer_.joinable()) return;
  {
    std::lock_guard lock(checkpointMutex_);
    closing_ = true;
  }
  checkpointWake_.notify_one();
  checkpointer_.join();
}

void SqliteServerStore::CheckpointWhenDue(int walFrames) {
  if (walFrames < walLimits_.checkpointFrames) return;
  {
    std::lock_guard lock(checkpointMutex_);
    checkpointDue_ = true;
  }
  checkpointWake_.notify_one();
}

void SqliteServerStore::TellCheckpoint(const std::string& problem, bool& told) {
  if (!told) log_("store: " + problem);
  told = true;
}

void SqliteServerStore::KeepWalWithinBound() {
  const int frames = walFrames_.load(std::memory_order_relaxed);
  if (frames <= walLimits_.boundFrames) return;
  // Waits for readers (the busy timeout) and holds up the next batch meanwhile: that is the bound.
  const SqliteConnection::CheckpointOutcome outcome = writer_->Checkpoint(SQLITE_CHECKPOINT_RESTART);
  if (outcome.done) {
    walFrames_.store(0, std::memory_order_relaxed);
    boundToldStuck_ = false;
    return;
  }
  TellCheckpoint("the write-ahead log holds " + std::to_string(frames) + " frames, past its bound of " +
                     std::to_string(walLimits_.boundFrames) + ", and a checkpoint cannot proceed: " + outcome.reason,
                 boundToldStuck_);
}

void SqliteServerStore::RunCheckpoints() {
  bool toldStuck = false;
  // Frames copied by the last checkpoint; the same again while the log holds more means no progress.
  int copiedBefore = -1;
  std::chrono::steady_clock::time_point lastCopy;
  std::unique_lock lock(checkpointMutex_);
  for (;;) {
    const bool asked = checkpointWake_.wait_for(lock, walLimits_.idleAfter, [&] { return checkpointDue_ || closing_; });
    if (closing_) return;
    checkpointDue_ = false;
    lock.unlock();
    if (asked) {
      // Paced: the commits meanwhile join this copy (the bound holds whatever the pace).
      std::this_thread::sleep_until(lastCopy + walLimits_.checkpointPause);
      lastCopy = std::chrono::steady_clock::now();
      const SqliteConnection::CheckpointOutcome outcome = checkpointConnection_->Checkpoint(SQLITE_CHECKPOINT_PASSIVE);
      if (!outcome.done) {
        TellCheckpoint("a checkpoint of the write-ahead log failed: " + outcome.reason, toldStuck);
      } else if (outcome.copiedFrames < outcome.logFrames && outcome.copiedFrames <= copiedBefore) {
        // Readers of older snapshots hold the frames after the copied ones; the bound holds meanwhile.
        TellCheckpoint("a checkpoint cannot proceed: readers hold the write-ahead log's frames from " +
                           std::to_string(outcome.copiedFrames) + " of " + std::to_string(outcome.logFrames) + " on",
                       toldStuck);
      } else {
        toldStuck = false;
      }
      copiedBefore = outcome.copiedFrames;
    } else if (walFrames_.load(std::memory_order_relaxed) > 0) {
      // No commit for a while: the whole log goes into the file and its file is emptied.
      if (checkpointConnection_->Checkpoint(SQLITE_CHECKPOINT_TRUNCATE).done) {
        walFrames_.store(0, std::memory_order_relaxed);
        copiedBefore = -1;
      }
    }
    lock.lock();
  }
}

void SqliteServerStore::PrepareSchema(StoreRunner runner) {
  try {
    // The first read of the file: a file that is not SQLite fails here.
    writer_->QueryInt("PRAGMA schema_version");
  } catch (const StoreError& error) {
    if (error.kind == StoreError::Kind::ForeignFile)
      throw StoreError("the file " + path_ + " is not a store of this server (" + error.what() + ")", error.kind);
    throw;
  }
  if (runner == StoreRunner::OwnThreads) {
    if (writer_->QueryText("PRAGMA journal_mode=WAL") != "wal")
      throw StoreError("the store file " + path_ + " cannot use a write-ahead log");
  } else if (writer_->QueryText("PRAGMA journal_mode=DELETE") != "delete") {
    throw StoreError("the store file " + path_ + " cannot use a rollback journal");
  }
  // Every commit is synced before the write is answered.
  writer_->Execute("PRAGMA synchronous=FULL");

  writer_->Execute("BEGIN IMMEDIATE");
  try {
    const std::int64_t version = writer_->QueryInt("PRAGMA user_version");
    const std::int64_t applicationId = writer_->QueryInt("PRAGMA application_id");
    const std::int64_t newest = SqliteSchemaVersion();
    if (version == 0 && applicationId == 0) {
      if (writer_->QueryInt("SELECT COUNT(*) FROM sqlite_schema") != 0)
        throw StoreError("the file " + path_ + " holds another database, not a store of this server",
                         StoreError::Kind::ForeignFile);
      Migrate(0);
      writer_->Execute(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
      log_("store: made the tables of a new store in " + path_);
    } else if (applicationId != kApplicationId) {
      throw StoreError("the file " + path_ + " holds another database, not a store of this server",
                       StoreError::Kind::ForeignFile);
    } else if (version > newest) {
      throw StoreError("the store " + path_ + " has schema version " + std::to_string(version) +
                       ", newer than this server's " + std::to_string(newest) + ": serve it with a newer server");
    } else if (version < newest) {
      Migrate(version);
      log_("store: brought " + path_ + " from schema version " + std::to_string(version) + " to " +
           std::to_string(newest));
    }
    writer_->Execute("COMMIT");
  } catch (...) {
    RollBackQuietly(*writer_, log_);
    throw;
  }
}

void SqliteServerStore::Migrate(std::int64_t fromVersion) {
  const std::vector<const char*>& steps = SqliteSchemaSteps();
  for (std::size_t step = static_cast<std::size_t>(fromVersion); step < steps.size(); ++step) writer_->Execute(steps[step]);
  writer_->Execute(("PRAGMA user_version = " + std::to_string(steps.size())).c_str());
}

void SqliteServerStore::Write(const std::function<void(SqliteConnection&)>& write) {
  commit_.Run([&] { write(*writer_); });
}

void SqliteServerStore::RunBatch(std::vector<GroupCommit::Job>& jobs, std::vector<std::exception_ptr>& outcomes) {
  const std::int64_t reachedBefore = lastReachedOrder_;
  std::exception_ptr failure;
  if (!RunJobsTogether(jobs, failure)) {
    lastReachedOrder_ = reachedBefore;
    // A lone job's failure is its own; with others, run each apart so the rest still commit.
    if (jobs.size() == 1) {
      outcomes[0] = failure;
      return;
    }
    RunJobsApart(jobs, outcomes);
  }
  committedBatches_.fetch_add(1, std::memory_order_relaxed);
  // Before the writers are answered: a read after the answer reads the file again.
  generation_.fetch_add(1, std::memory_order_acq_rel);
  ApplyCommittedPlaces();
  if (checkpointer_.joinable()) KeepWalWithinBound();
}

bool SqliteServerStore::RunJobsTogether(std::vector<GroupCommit::Job>& jobs, std::exception_ptr& failure) {
  batchPlaces_.clear();
  writer_->Prepare("BEGIN IMMEDIATE").Run();
  try {
    for (GroupCommit::Job& job : jobs) job();
  } catch (...) {
    failure = std::current_exception();
    batchPlaces_.clear();
    RollBackQuietly(*writer_, log_);
    return false;
  }
  CommitWriter();
  return true;
}

void SqliteServerStore::RunJobsApart(std::vector<GroupCommit::Job>& jobs, std::vector<std::exception_ptr>& outcomes) {
  batchPlaces_.clear();
  writer_->Prepare("BEGIN IMMEDIATE").Run();
  try {
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      const std::size_t placesBefore = batchPlaces_.size();
      writer_->Prepare("SAVEPOINT job").Run();
      try {
        jobs[i]();
        writer_->Prepare("RELEASE job").Run();
      } catch (...) {
        outcomes[i] = std::current_exception();
        batchPlaces_.resize(placesBefore);
        // Some failures (a full disk, an I/O error) end the whole transaction:
        // then the jobs before this one are lost too and the batch fails.
        if (!writer_->InTransaction()) throw StoreError("a write failed and ended its batch's transaction");
        writer_->Prepare("ROLLBACK TO job").Run();
        writer_->Prepare("RELEASE job").Run();
      }
    }
  } catch (...) {
    batchPlaces_.clear();
    RollBackQuietly(*writer_, log_);
    throw;
  }
  CommitWriter();
}

void SqliteServerStore::CommitWriter() {
  try {
    writer_->Prepare("COMMIT").Run();
  } catch (...) {
    batchPlaces_.clear();
    RollBackQuietly(*writer_, log_);
    throw;
  }
}

void SqliteServerStore::ApplyCommittedPlaces() {
  std::lock_guard lock(boardsMutex_);
  for (PlaceChange& change : batchPlaces_) {
    if (loadedBoards_.count(change.board)) {
      index_.Set(change.board, change.playerId, change.value, change.reachedOrder);
    } else {
      // A board being scanned may have read before this commit: its scan
      // ends by applying these; boards not in the index read them when loaded.
      const auto loading = loadingBoards_.find(change.board);
      if (loading != loadingBoards_.end()) loading->second.push_back(std::move(change));
    }
  }
  batchPlaces_.clear();
}

void SqliteServerStore::Read(const std::function<void(SqliteConnection&)>& read) {
  std::unique_ptr<SqliteConnection> reader;
  {
    std::lock_guard lock(readersMutex_);
    if (!idleReaders_.empty()) {
      reader = std::move(idleReaders_.back());
      idleReaders_.pop_back();
    }
  }
  if (!reader) {
    reader = std::make_unique<SqliteConnection>(path_, false);
    reader->Execute("PRAGMA query_only=1");
  }
  try {
    read(*reader);
  } catch (...) {
    RollBackQuietly(*reader, log_);
    throw;
  }
  std::lock_guard lock(readersMutex_);
  idleReaders_.push_back(std::move(reader));
}

std::optional<LoginOutcome> SqliteServerStore::LoginDevice(std::string_view deviceHash, bool create) {
  static constexpr const char* kFind = "SELECT id FROM accounts WHERE device_hash = ?";
  std::optional<LoginOutcome> outcome;
  Read([&](SqliteConnection& reader) {
    SqliteStatement find = reader.Prepare(kFind);
    find.BindBlob(1, deviceHash);
    if (find.Step()) outcome = LoginOutcome{find.Int(0), false};
  });
  if (outcome || !create) return outcome;
  Write([&](SqliteConnection& writer) {
    // Looked up again: another login of the device may have made it meanwhile.
    {
      SqliteStatement find = writer.Prepare(kFind);
      find.BindBlob(1, deviceHash);
      if (find.Step()) {
        outcome = LoginOutcome{find.Int(0), false};
        return;
      }
    }
    SqliteStatement insert = writer.Prepare("INSERT INTO accounts (device_hash, created) VALUES (?, ?) RETURNING id");
    insert.BindBlob(1, deviceHash).Bind(2, NowUtcMilliseconds());
    if (!insert.Step()) throw StoreError("making an account gave no number");
    outcome = LoginOutcome{insert.Int(0), true};
  });
  return outcome;
}

void SqliteServerStore::SaveSession(std::string_view tokenHash, std::int64_t playerId,
                                    std::int64_t expiresUtcMilliseconds) {
  Write([&](SqliteConnection& writer) {
    SqliteStatement save = writer.Prepare(
        "INSERT INTO sessions (token_hash, player, expires) VALUES (?, ?, ?) "
        "ON CONFLICT (token_hash) DO UPDATE SET player = excluded.player, expires = excluded.expires");
    save.BindBlob(1, tokenHash).Bind(2, playerId).Bind(3, expiresUtcMilliseconds).Run();
  });
  // The next lookup reads the new player and expiry from the file.
  sessions_.Forget(tokenHash);
}

std::optional<std::int64_t> SqliteServerStore::FindSession(std::string_view tokenHash,
                                                           std::int64_t nowUtcMilliseconds) {
  std::optional<std::int64_t> player = sessions_.Find(tokenHash, nowUtcMilliseconds);
  if (player) return player;
  const std::uint64_t ticket = sessions_.Ticket(tokenHash);
  Read([&](SqliteConnection& reader) {
    SqliteStatement find =
        reader.Prepare("SELECT player, expires FROM sessions WHERE token_hash = ? AND expires > ?");
    find.BindBlob(1, tokenHash).Bind(2, nowUtcMilliseconds);
    if (!find.Step()) return;
    player = find.Int(0);
    sessions_.Keep(ticket, tokenHash, *player, find.Int(1), nowUtcMilliseconds);
  });
  return player;
}

void SqliteServerStore::DeleteSession(std::string_view tokenHash) {
  Write([&](SqliteConnection& writer) {
    writer.Prepare("DELETE FROM sessions WHERE token_hash = ?").BindBlob(1, tokenHash).Run();
  });
  sessions_.Forget(tokenHash);
}

std::int64_t SqliteServerStore::DeleteExpiredSessions(std::int64_t nowUtcMilliseconds) {
  std::int64_t deleted = 0;
  for (std::int64_t batch = 1; batch > 0; deleted += batch) {
    batch = 0;
    Write([&](SqliteConnection& writer) {
      SqliteStatement sweep = writer.Prepare(
          "DELETE FROM sessions WHERE token_hash IN "
          "(SELECT token_hash FROM sessions WHERE expires <= ? ORDER BY expires LIMIT ?)");
      sweep.Bind(1, nowUtcMilliseconds).Bind(2, kExpiredSessionsPerWrite).Run();
      batch = writer.Changes();
    });
  }
  return deleted;
}

void SqliteServerStore::SetDisplayName(std::int64_t playerId, std::string_view displayName) {
  Write([&](SqliteConnection& writer) {
    SqliteStatement update = writer.Prepare("UPDATE accounts SET display_name = ? WHERE id = ?");
    update.BindText(1, displayName).Bind(2, playerId).Run();
    if (writer.Changes() == 0) throw StoreError("no account " + std::to_string(playerId));
  });
}

void SqliteServerStore::SetContactEmail(std::int64_t playerId, std::string_view email) {
  Write([&](SqliteConnection& writer) {
    SqliteStatement update = writer.Prepare("UPDATE accounts SET contact_email = ? WHERE id = ?");
    update.BindText(1, email).Bind(2, playerId).Run();
    if (writer.Changes() == 0) throw StoreError("no account " + std::to_string(playerId));
  });
}

bool SqliteServerStore::AddToStatistic(const StatisticAdd& add) {
  bool applied = false;
  Write([&](SqliteConnection& writer) {
    {
      SqliteStatement mark = writer.Prepare(
          "INSERT INTO applied_reports (player, report_id) VALUES (?, ?) ON CONFLICT DO NOTHING");
      mark.Bind(1, add.playerId).BindText(2, add.reportId).Run();
      if (writer.Changes() == 0) return;
    }
    const std::int64_t reachedOrder = ++lastReachedOrder_;
    // The WHERE keeps the sum an integer: past the largest one the row is not
    // changed, no value comes back and the job fails (its report mark with it).
    SqliteStatement upsert = writer.Prepare(
        "INSERT INTO statistics (statistic, month, player, value, reached_order) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT (statistic, month, player) DO UPDATE SET value = value + excluded.value, "
        "reached_order = excluded.reached_order WHERE value <= 9223372036854775807 - excluded.value "
        "RETURNING value");
    upsert.BindText(1, add.statistic).BindText(2, add.month).Bind(3, add.playerId).Bind(4, add.amount);
    upsert.Bind(5, reachedOrder);
    if (!upsert.Step()) throw StatisticOverflow("the statistic would pass the largest value a store keeps");
    batchPlaces_.push_back({BoardKey(add.statistic, add.month), add.playerId, upsert.Int(0), reachedOrder});
    applied = true;
  });
  return applied;
}

std::vector<BoardEntry> SqliteServerStore::Top(std::string_view statistic, std::string_view month,
                                               std::int64_t start, std::int64_t max) {
  std::vector<BoardEntry> entries;
  if (start < 0 || max <= 0) return entries;
  std::string page = BoardKey(statistic, month);
  page += '/' + std::to_string(start) + '/' + std::to_string(max);
  // Read before the file: a commit after this makes the page stale, one before is in the read.
  const std::uint64_t generation = generation_.load(std::memory_order_acquire);
  std::shared_ptr<const std::vector<BoardEntry>> kept;
  {
    std::lock_guard lock(pagesMutex_);
    const auto found = pages_.find(page);
    if (found != pages_.end() && found->second.generation == generation) kept = found->second.entries;
  }
  if (kept) return *kept;
  Read([&](SqliteConnection& reader) {
    // A range of statistics_by_place: OFFSET steps over start index rows
    // (about 0.2 us each, the accounts are joined only to the rows kept),
    // cheap for the pages the game asks for (start 0); deep pages would want
    // a keyset instead.
    SqliteStatement top = reader.Prepare(
        "SELECT s.player, s.value, a.display_name, a.contact_email FROM "
        "(SELECT player, value, reached_order FROM statistics WHERE statistic = ? AND month = ? "
        "ORDER BY value DESC, reached_order, player LIMIT ? OFFSET ?) AS s "
        "LEFT JOIN accounts AS a ON a.id = s.player ORDER BY s.value DESC, s.reached_order, s.player");
    top.BindText(1, statistic).BindText(2, month).Bind(3, max).Bind(4, start);
    for (std::int64_t position = start; top.Step(); ++position)
      entries.push_back({position, top.Int(0), top.Text(2), top.Int(1), EmailsOf(top.Text(3))});
  });
  auto shared = std::make_shared<const std::vector<BoardEntry>>(entries);
  std::lock_guard lock(pagesMutex_);
  if (pages_.size() >= kKeptPages && !pages_.count(page)) pages_.clear();
  pages_[page] = {generation, std::move(shared)};
  return entries;
}

std::vector<BoardEntry> SqliteServerStore::AroundPlayer(std::string_view statistic, std::string_view month,
                                                        std::int64_t playerId, std::int64_t max) {
  std::vector<BoardEntry> entries;
  if (max <= 0) return entries;
  LoadBoard(statistic, month);
  const std::string board = BoardKey(statistic, month);
  std::int64_t ownPosition = 0;
  std::vector<std::int64_t> players;
  if (const auto position = index_.PositionOf(board, playerId)) {
    ownPosition = *position;
    players = index_.PlayersFrom(board, ownPosition, max);
    // A commit between the two calls may have moved the player: keep it first.
    if (players.empty() || players.front() != playerId) {
      players.erase(std::remove(players.begin(), players.end(), playerId), players.end());
      players.insert(players.begin(), playerId);
      if (static_cast<std::int64_t>(players.size()) > max) players.pop_back();
    }
  } else {
    ownPosition = index_.Size(board);
    players.push_back(playerId);
  }
  Read([&](SqliteConnection& reader) {
    SqliteStatement place = reader.Prepare(
        "SELECT s.value, a.display_name, a.contact_email FROM (SELECT ?3 AS player) AS p "
        "LEFT JOIN statistics AS s ON s.statistic = ?1 AND s.month = ?2 AND s.player = p.player "
        "LEFT JOIN accounts AS a ON a.id = p.player");
    // One read transaction: the places and names come from one moment.
    reader.Prepare("BEGIN").Run();
    for (std::size_t i = 0; i < players.size(); ++i) {
      place.BindText(1, statistic).BindText(2, month).Bind(3, players[i]);
      if (!place.Step()) throw StoreError("reading a place gave no row");
      entries.push_back({ownPosition + static_cast<std::int64_t>(i), players[i], place.Text(1), place.Int(0),
                         EmailsOf(place.Text(2))});
      place.Reset();
    }
    reader.Prepare("COMMIT").Run();
  });
  return entries;
}

void SqliteServerStore::LoadBoard(std::string_view statistic, std::string_view month) {
  const std::string board = BoardKey(statistic, month);
  {
    std::lock_guard lock(boardsMutex_);
    if (loadedBoards_.count(board)) return;
  }
  std::lock_guard loading(loadMutex_);
  {
    std::lock_guard lock(boardsMutex_);
    if (loadedBoards_.count(board)) return;
    // From here on every commit's places of this board are kept for the scan.
    loadingBoards_[board];
  }
  const auto started = std::chrono::steady_clock::now();
  std::int64_t players = 0;
  try {
    players = ScanBoard(statistic, month, board);
  } catch (...) {
    std::lock_guard lock(boardsMutex_);
    loadingBoards_.erase(board);
    index_.DropBoard(board);
    throw;
  }
  {
    std::lock_guard lock(boardsMutex_);
    const auto committedMeanwhile = loadingBoards_.find(board);
    for (const PlaceChange& change : committedMeanwhile->second)
      index_.Set(board, change.playerId, change.value, change.reachedOrder);
    loadingBoards_.erase(committedMeanwhile);
    loadedBoards_.insert(board);
  }
  DropOlderBoards(statistic, month);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  log_("store: loaded board " + board + " into the rank index: " + std::to_string(players) + " players in " +
       std::to_string(took.count()) + " ms");
}

std::int64_t SqliteServerStore::ScanBoard(std::string_view statistic, std::string_view month,
                                          const std::string& board) {
  std::int64_t players = 0;
  Read([&](SqliteConnection& reader) {
    SqliteStatement scan = reader.Prepare(
        "SELECT player, value, reached_order FROM statistics WHERE statistic = ? AND month = ? "
        "ORDER BY value DESC, reached_order, player");
    scan.BindText(1, statistic).BindText(2, month);
    for (; scan.Step(); ++players) index_.Set(board, scan.Int(0), scan.Int(1), scan.Int(2));
  });
  return players;
}

void SqliteServerStore::DropOlderBoards(std::string_view statistic, std::string_view month) {
  // Months are "YYYY-MM", so text order is time order. The game reads the
  // current month only; an older board asked for again is loaded again.
  const std::string prefix = std::string(statistic) + '/';
  std::lock_guard lock(boardsMutex_);
  for (auto board = loadedBoards_.lower_bound(prefix); board != loadedBoards_.end();) {
    if (board->compare(0, prefix.size(), prefix) != 0) break;
    if (std::string_view(*board).substr(prefix.size()) < month) {
      index_.DropBoard(*board);
      board = loadedBoards_.erase(board);
    } else {
      ++board;
    }
  }
}

std::int64_t SqliteServerStore::AddEvents(std::int64_t playerId, const std::vector<AnalyticsEvent>& events) {
  Write([&](SqliteConnection& writer) {
    SqliteStatement insert = writer.Prepare(
        "INSERT INTO analytics_events (player, event_id, name, time) VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING");
    for (const AnalyticsEvent& event : events) {
      insert.Bind(1, playerId).BindText(2, event.id).BindText(3, event.name).Bind(4, event.timeUtcMilliseconds);
      insert.Run();
      insert.Reset();
    }
  });
  // Once the job committed, every event of the batch is held: new ones now,
  // the others from an earlier batch with the same id.
  return static_cast<std::int64_t>(events.size());
}

std::int64_t SqliteServerStore::RevokeSessionsOf(const std::string& path, std::int64_t playerId) {
  SqliteConnection connection(path, false);
  if (connection.QueryInt("PRAGMA application_id") != kApplicationId)
    throw StoreError("the file " + path + " is not a store of this server", StoreError::Kind::ForeignFile);
  connection.Prepare("DELETE FROM sessions WHERE player = ?").Bind(1, playerId).Run();
  return connection.Changes();
}

StoreFigures SqliteServerStore::Figures() const { return {commit_.BatchSizes(), index_.MemoryBytes()}; }

std::int64_t SqliteServerStore::CommittedBatches() const { return committedBatches_.load(std::memory_order_relaxed); }

}  // namespace server
