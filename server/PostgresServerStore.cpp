#include "server/PostgresServerStore.h"

#include "server/PostgresRequestLimits.h"
#include "server/PostgresSchema.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace server {
namespace {

constexpr PostgresStatement kFindDevice{"find_device", "SELECT id FROM accounts WHERE device_hash = $1"};
constexpr PostgresStatement kCreateDevice{
    "create_device",
    "INSERT INTO accounts (device_hash) VALUES ($1) ON CONFLICT (device_hash) DO NOTHING RETURNING id"};
constexpr PostgresStatement kSaveSession{
    "save_session",
    "INSERT INTO sessions (token_hash, player, expires) VALUES ($1, $2, $3) "
    "ON CONFLICT (token_hash) DO UPDATE SET player = EXCLUDED.player, expires = EXCLUDED.expires"};
constexpr PostgresStatement kFindSession{
    "find_session", "SELECT player, expires FROM sessions WHERE token_hash = $1 AND expires > $2"};
constexpr PostgresStatement kDeleteSession{"delete_session", "DELETE FROM sessions WHERE token_hash = $1"};
constexpr PostgresStatement kDeleteExpiredSessions{
    "delete_expired_sessions",
    "DELETE FROM sessions WHERE token_hash IN (SELECT token_hash FROM sessions WHERE expires <= $1 LIMIT $2)"};
constexpr PostgresStatement kRevokeSessions{"revoke_sessions", "DELETE FROM sessions WHERE player = $1"};
constexpr PostgresStatement kSetDisplayName{"set_display_name", "UPDATE accounts SET display_name = $2 WHERE id = $1"};
constexpr PostgresStatement kSetContactEmail{"set_contact_email",
                                             "UPDATE accounts SET contact_email = $2 WHERE id = $1"};
// The player's lock is taken first, then the report id is recorded; only
// when it is new does the value grow. With the batch's jobs in the order of
// their players, batches of two processes take their locks in one order and
// cannot deadlock. Each row carries its writer's transaction id for the change feed.
constexpr PostgresStatement kAddToStatistic{
    "add_to_statistic",
    "WITH locked AS MATERIALIZED (SELECT pg_advisory_xact_lock(1129, ($1::bigint % 2147483647)::int)), "
    "applied AS (INSERT INTO applied_reports (player, report_id) SELECT $1, $2 FROM locked "
    "ON CONFLICT DO NOTHING RETURNING player) "
    "INSERT INTO statistics (statistic, month, player, value, reached_order, changed_xid) "
    "SELECT $3, $4, player, $5, nextval('statistic_reached_order'), pg_current_xact_id() FROM applied "
    "ON CONFLICT (statistic, month, player) DO UPDATE SET value = statistics.value + EXCLUDED.value, "
    "reached_order = EXCLUDED.reached_order, changed_xid = EXCLUDED.changed_xid"};
// The statistic adds of a whole batch in one statement (one round trip):
// the players' locks in the order of their keys, then the report ids not
// recorded before; of a report id repeated within the batch only its first
// job counts. The values grow by the sum of each player's applied amounts, in
// player order as well. Answers the numbers of the jobs that applied.
constexpr PostgresStatement kAddBatchToStatistics{
    "add_batch_to_statistics",
    "WITH input AS MATERIALIZED (SELECT * FROM unnest($1::int[], $2::bigint[], $3::text[], $4::text[], $5::text[], "
    "$6::bigint[]) AS i(job, player, report_id, statistic, month, amount)), "
    "locked AS MATERIALIZED (SELECT count(*) AS players FROM (SELECT pg_advisory_xact_lock(1129, k.lock) "
    "FROM (SELECT DISTINCT (player % 2147483647)::int AS lock FROM input ORDER BY 1) k) l), "
    "fresh AS (INSERT INTO applied_reports (player, report_id) SELECT r.player, r.report_id "
    "FROM (SELECT DISTINCT player, report_id FROM input ORDER BY player, report_id) r CROSS JOIN locked "
    "ON CONFLICT DO NOTHING RETURNING player, report_id), "
    "chosen AS (SELECT min(i.job) AS job FROM input i JOIN fresh f ON f.player = i.player AND f.report_id = i.report_id "
    "GROUP BY i.player, i.report_id), "
    "grown AS (INSERT INTO statistics (statistic, month, player, value, reached_order, changed_xid) "
    "SELECT g.statistic, g.month, g.player, g.amount, nextval('statistic_reached_order'), pg_current_xact_id() "
    "FROM (SELECT i.statistic, i.month, i.player, sum(i.amount)::bigint AS amount FROM input i "
    "JOIN chosen c ON c.job = i.job GROUP BY i.player, i.statistic, i.month ORDER BY i.player, i.statistic, i.month) g "
    "ON CONFLICT (statistic, month, player) DO UPDATE SET value = statistics.value + EXCLUDED.value, "
    "reached_order = EXCLUDED.reached_order, changed_xid = EXCLUDED.changed_xid) "
    "SELECT job FROM chosen"};
constexpr PostgresStatement kTop{"top",
                                 "SELECT s.player, s.value, a.display_name, a.contact_email FROM statistics s "
                                 "LEFT JOIN accounts a ON a.id = s.player WHERE s.statistic = $1 AND s.month = $2 "
                                 "ORDER BY s.value DESC, s.reached_order, s.player OFFSET $3 LIMIT $4"};
constexpr PostgresStatement kEntries{
    "entries",
    "SELECT p.id, s.value, a.display_name, a.contact_email FROM unnest($3::bigint[]) AS p(id) "
    "LEFT JOIN statistics s ON s.statistic = $1 AND s.month = $2 AND s.player = p.id "
    "LEFT JOIN accounts a ON a.id = p.id"};
// One statement, so the rows and the low-water mark come from one snapshot:
// every transaction below the mark had ended when the rows were read. The
// mark comes as a row of its own (its first column set, the others null), so
// the rows keep the board index's order and need no sort.
constexpr PostgresStatement kLoadBoard{
    "load_board",
    "SELECT pg_snapshot_xmin(pg_current_snapshot())::text, NULL::bigint, NULL::bigint, NULL::bigint "
    "UNION ALL (SELECT NULL, player, value, reached_order FROM statistics WHERE statistic = $1 AND month = $2 "
    "ORDER BY value DESC, reached_order, player)"};
constexpr PostgresStatement kChanges{
    "changes",
    "SELECT pg_snapshot_xmin(pg_current_snapshot())::text, NULL, NULL, NULL::bigint, NULL::bigint, NULL::bigint "
    "UNION ALL SELECT NULL, statistic, month, player, value, reached_order FROM statistics "
    "WHERE changed_xid >= $1::xid8"};
constexpr PostgresStatement kAddEvents{
    "add_events",
    "INSERT INTO analytics_events (player, event_id, name, time_ms) "
    "SELECT $1, e.id, e.name, e.time_ms FROM unnest($2::text[], $3::text[], $4::bigint[]) AS e(id, name, time_ms) "
    "ON CONFLICT (player, event_id) DO NOTHING"};
constexpr PostgresStatement kCountEvents{
    "count_events",
    "SELECT count(*) FROM unnest($2::text[]) AS e(id) "
    "WHERE EXISTS (SELECT 1 FROM analytics_events a WHERE a.player = $1 AND a.event_id = e.id)"};

// The writes are lookups and upserts by key: one generic plan each serves
// every call, and planning a call anew costs about as much as running it.
constexpr const char* kWriterSettings = "SET plan_cache_mode = force_generic_plan";

// Sessions remembered in the process at most; about 200 bytes each.
constexpr std::size_t kSessionCacheLimit = 100000;
// A remembered session is read from the database again after this, so one
// deleted there (a logout on another process, an operator's revocation) stops
// working within seconds everywhere.
constexpr std::int64_t kSessionRecheckMilliseconds = 3'000;
// Expired sessions deleted by one write.
constexpr int kExpiredSessionsPerWrite = 5'000;
// The sum of a statistic passed bigint's largest value.
constexpr const char* kNumericOutOfRange = "22003";

// From this start on a page of the board is read through the rank index.
constexpr std::int64_t kDeepPage = 1000;

// A deadlock with another process's batch, or a serialization failure: the
// job was rolled back and may simply run again, in a later batch (the one that
// met it still holds the locks of its other jobs).
constexpr int kAttempts = 4;
bool WorthRetrying(const std::string& sqlState) { return sqlState == "40P01" || sqlState == "40001"; }

// A write queued for the batch, with the key that orders it among the batch's
// jobs (the rows it locks are named by the key). A statistic add also gives
// add and applied, so that it can join the batch's one statement of adds;
// run does the same add alone.
struct KeyedJob {
  std::string key;
  std::function<void()> run;
  const StatisticAdd* add = nullptr;
  bool* applied = nullptr;
  void operator()() const { run(); }
};

// The players' lock order as text that sorts the same way. Appended piece by
// piece: g++ 12 at -O3 warns falsely (-Wrestrict) inside libstdc++ on strings
// added to temporaries.
std::string PlayerKey(char kind, std::int64_t playerId) {
  const std::string number = std::to_string(playerId % 2147483647);
  std::string key(1, kind);
  key.append(number.size() < 12 ? 12 - number.size() : 0, '0');
  key += number;
  return key;
}

// A key of a kind and a text, built as PlayerKey is (for the same warning).
std::string TextKey(char kind, const std::string& text) {
  std::string key(1, kind);
  key += text;
  return key;
}

std::string BoardName(std::string_view statistic, std::string_view month) {
  return std::string(statistic) + '/' + std::string(month);
}

// "YYYY-MM" as a count of months; nullopt for another text.
std::optional<int> MonthNumber(std::string_view board) {
  const auto slash = board.rfind('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view month = board.substr(slash + 1);
  int year = 0;
  int number = 0;
  if (month.size() != 7 || month[4] != '-') return std::nullopt;
  if (std::from_chars(month.data(), month.data() + 4, year).ptr != month.data() + 4) return std::nullopt;
  if (std::from_chars(month.data() + 5, month.data() + 7, number).ptr != month.data() + 7) return std::nullopt;
  return year * 12 + number;
}

std::uint64_t ParseMark(const PostgresResult& result, int row) {
  const std::string text = result.Text(row, 0);
  std::uint64_t mark = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), mark);
  if (error != std::errc() || end != text.data() + text.size())
    throw StoreError("PostgreSQL answered a malformed transaction id");
  return mark;
}

}  // namespace

// A read connection taken from the pool for the length of a call.
class PostgresServerStore::ReadLease {
 public:
  explicit ReadLease(PostgresServerStore& store) : store_(store) {
    std::unique_lock lock(store_.poolMutex_);
    store_.poolFree_.wait(lock, [&] { return !store_.idle_.empty() || store_.opened_ < store_.poolSize_; });
    if (store_.idle_.empty()) {
      // The pool grows to its size only as the load asks for it.
      ++store_.opened_;
      lock.unlock();
      try {
        connection_ = std::make_unique<PostgresConnection>(store_.url_);
      } catch (...) {
        lock.lock();
        --store_.opened_;
        store_.poolFree_.notify_one();
        throw;
      }
      return;
    }
    connection_ = std::move(store_.idle_.back());
    store_.idle_.pop_back();
    lock.unlock();
    try {
      connection_->Reconnect();
    } catch (...) {
      Return();
      throw;
    }
  }
  ~ReadLease() { Return(); }
  ReadLease(const ReadLease&) = delete;
  ReadLease& operator=(const ReadLease&) = delete;

  PostgresConnection& operator*() { return *connection_; }
  PostgresConnection* operator->() { return connection_.get(); }

 private:
  void Return() {
    if (!connection_) return;
    std::lock_guard lock(store_.poolMutex_);
    store_.idle_.push_back(std::move(connection_));
    store_.poolFree_.notify_one();
  }

  PostgresServerStore& store_;
  std::unique_ptr<PostgresConnection> connection_;
};

PostgresServerStore::PostgresServerStore(const std::string& url, int readConnections, int writeLanes)
    : url_(url), poolSize_(std::max(readConnections, 1)), sessions_(kSessionCacheLimit, kSessionRecheckMilliseconds) {
  for (int i = 0; i < std::max(writeLanes, 1); ++i) {
    auto lane = std::make_unique<WriteLane>();
    lane->writer = std::make_unique<PostgresConnection>(url, kWriterSettings);
    PostgresConnection& writer = *lane->writer;
    lane->commit = std::make_unique<GroupCommit>(
        [this, &writer](std::vector<GroupCommit::Job>& jobs, std::vector<std::exception_ptr>& outcomes) {
          RunBatch(writer, jobs, outcomes);
        });
    if (i == 0) MigratePostgresSchema(writer);
    lanes_.push_back(std::move(lane));
  }
  // One reader from the start, so a database that refuses readers fails the start, not the first request.
  idle_.push_back(std::make_unique<PostgresConnection>(url));
  opened_ = 1;
}

PostgresServerStore::~PostgresServerStore() = default;

void PostgresServerStore::Write(const std::string& key, const std::function<void(PostgresConnection& writer)>& job,
                                const StatisticAdd* add, bool* applied) {
  for (int attempt = 1;; ++attempt) {
    try {
      // One key always takes one lane, so its writes never race each other's batches.
      WriteLane& lane = *lanes_[std::hash<std::string>{}(key) % lanes_.size()];
      lane.commit->Run(KeyedJob{key, [&] { job(*lane.writer); }, add, applied});
      return;
    } catch (const PostgresStatementError& error) {
      if (!WorthRetrying(error.sqlState) || attempt == kAttempts) throw;
    }
  }
}

void PostgresServerStore::RunBatch(PostgresConnection& writer, std::vector<GroupCommit::Job>& jobs,
                                   std::vector<std::exception_ptr>& outcomes) {
  // The order of the queue does not matter to its callers; a fixed lock order does to the database.
  std::vector<std::size_t> order(jobs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto keyOf = [&](std::size_t i) {
    const KeyedJob* keyed = jobs[i].target<KeyedJob>();
    return keyed ? std::string_view(keyed->key) : std::string_view();
  };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return keyOf(x) < keyOf(y); });
  writer.Reconnect();
  // Nearly every batch fails nowhere: it runs without a savepoint per job
  // (half the round trips), and only after a failure once more with them.
  if (RunAtOnce(writer, jobs, order)) {
    outcomes.assign(jobs.size(), nullptr);
    return;
  }
  RunJobByJob(writer, jobs, order, outcomes);
}

namespace {

// Ends a failed batch's transaction so the connection can take the next one.
void RollBack(PostgresConnection& writer) {
  if (writer.Lost()) return;
  try {
    writer.Execute("ROLLBACK");
  } catch (const StoreError&) {
    // The batch fails with its first error; the connection is reset on its next use if need be.
  }
}

void Commit(PostgresConnection& writer) {
  // A transaction that failed unnoticed would end with ROLLBACK, not an error.
  const PostgresResult commit = writer.Execute("COMMIT");
  if (commit.Command() != "COMMIT") throw StoreError("PostgreSQL rolled the batch back instead of committing it");
}

}  // namespace

namespace {

// The batch's statistic adds, in the batch's order; their keys sort together.
std::vector<std::size_t> StatisticJobs(std::vector<GroupCommit::Job>& jobs, const std::vector<std::size_t>& order) {
  std::vector<std::size_t> adds;
  for (const std::size_t i : order) {
    const KeyedJob* keyed = jobs[i].target<KeyedJob>();
    if (keyed && keyed->add) adds.push_back(i);
  }
  return adds;
}

// Runs the adds as one statement and tells each job whether it applied.
void RunAdds(PostgresConnection& writer, std::vector<GroupCommit::Job>& jobs, const std::vector<std::size_t>& adds) {
  std::vector<std::string> numbers, players, reports, statistics, months, amounts;
  for (const std::size_t i : adds) {
    const StatisticAdd& add = *jobs[i].target<KeyedJob>()->add;
    numbers.push_back(std::to_string(i));
    players.push_back(std::to_string(add.playerId));
    reports.push_back(add.reportId);
    statistics.push_back(add.statistic);
    months.push_back(add.month);
    amounts.push_back(std::to_string(add.amount));
  }
  const PostgresResult rows = writer.Run(
      kAddBatchToStatistics, {PostgresTextArray(numbers), PostgresTextArray(players), PostgresTextArray(reports),
                              PostgresTextArray(statistics), PostgresTextArray(months), PostgresTextArray(amounts)});
  std::vector<bool> applied(jobs.size(), false);
  for (int row = 0; row < rows.Rows(); ++row) {
    const std::int64_t job = rows.Int64(row, 0);
    if (job < 0 || job >= static_cast<std::int64_t>(jobs.size()))
      throw StoreError("PostgreSQL answered a job the batch does not have");
    applied[static_cast<std::size_t>(job)] = true;
  }
  for (const std::size_t i : adds) *jobs[i].target<KeyedJob>()->applied = applied[i];
}

}  // namespace

bool PostgresServerStore::RunAtOnce(PostgresConnection& writer, std::vector<GroupCommit::Job>& jobs,
                                    const std::vector<std::size_t>& order) {
  const std::vector<std::size_t> adds = StatisticJobs(jobs, order);
  if (adds.size() == jobs.size()) {
    // One statement is a transaction of its own, committed (synchronously)
    // before its answer: one round trip for the whole batch.
    try {
      RunAdds(writer, jobs, adds);
      return true;
    } catch (const PostgresStatementError&) {
      // The statement failed and so changed nothing; any other error (a lost
      // connection, an answer that makes no sense) fails the batch.
      if (writer.Lost()) throw;
      return false;
    }
  }
  try {
    writer.Execute("BEGIN");
    bool addsDone = false;
    for (const std::size_t i : order) {
      const bool isAdd = jobs[i].target<KeyedJob>() && jobs[i].target<KeyedJob>()->add;
      // The adds run together where the first of them stands in the lock order.
      if (isAdd && addsDone) continue;
      try {
        if (isAdd) {
          RunAdds(writer, jobs, adds);
          addsDone = true;
        } else {
          jobs[i]();
        }
      } catch (...) {
        if (writer.Lost()) throw;
        writer.Execute("ROLLBACK");
        return false;
      }
    }
    Commit(writer);
    return true;
  } catch (...) {
    RollBack(writer);
    throw;
  }
}

void PostgresServerStore::RunJobByJob(PostgresConnection& writer, std::vector<GroupCommit::Job>& jobs,
                                      const std::vector<std::size_t>& order,
                                      std::vector<std::exception_ptr>& outcomes) {
  try {
    writer.Execute("BEGIN; SAVEPOINT job");
    for (std::size_t n = 0; n < order.size(); ++n) {
      const std::size_t i = order[n];
      try {
        jobs[i]();
        outcomes[i] = nullptr;
      } catch (...) {
        // A lost connection ends the whole batch; a failed statement only its job.
        if (writer.Lost()) throw;
        writer.Execute("ROLLBACK TO SAVEPOINT job");
        outcomes[i] = std::current_exception();
      }
      writer.Execute(n + 1 < order.size() ? "RELEASE SAVEPOINT job; SAVEPOINT job" : "RELEASE SAVEPOINT job");
    }
    Commit(writer);
  } catch (...) {
    RollBack(writer);
    throw;
  }
}

std::optional<LoginOutcome> PostgresServerStore::LoginDevice(std::string_view deviceHash, bool create) {
  // Hashes may be raw digests: they travel as bytes, not as text.
  const std::string hash = PostgresBytes(deviceHash);
  {
    // Most logins are of known devices: answered by a read, with no commit.
    ReadLease lease(*this);
    const PostgresResult found = lease->Run(kFindDevice, {hash});
    if (found.Rows() == 1) return LoginOutcome{found.Int64(0, 0), false};
  }
  if (!create) return std::nullopt;
  LoginOutcome outcome;
  Write(TextKey('d', hash), [&](PostgresConnection& writer) {
    // Of logins racing for one device, in this or another process, exactly one inserts.
    const PostgresResult made = writer.Run(kCreateDevice, {hash});
    if (made.Rows() == 1) {
      outcome = LoginOutcome{made.Int64(0, 0), true};
      return;
    }
    const PostgresResult found = writer.Run(kFindDevice, {hash});
    if (found.Rows() != 1) throw StoreError("PostgreSQL neither made nor found the device's account");
    outcome = LoginOutcome{found.Int64(0, 0), false};
  });
  return outcome;
}

void PostgresServerStore::SaveSession(std::string_view tokenHash, std::int64_t playerId,
                                      std::int64_t expiresUtcMilliseconds) {
  const std::vector<std::string> values{PostgresBytes(tokenHash), std::to_string(playerId),
                                        std::to_string(expiresUtcMilliseconds)};
  Write(TextKey('t', values[0]), [&](PostgresConnection& writer) { writer.Run(kSaveSession, values); });
  // The next lookup reads the new player and expiry.
  sessions_.Forget(tokenHash);
}

std::optional<std::int64_t> PostgresServerStore::FindSession(std::string_view tokenHash,
                                                             std::int64_t nowUtcMilliseconds) {
  if (const std::optional<std::int64_t> player = sessions_.Find(tokenHash, nowUtcMilliseconds)) return player;
  const std::uint64_t ticket = sessions_.Ticket(tokenHash);
  ReadLease lease(*this);
  const PostgresResult found = lease->Run(kFindSession, {PostgresBytes(tokenHash), std::to_string(nowUtcMilliseconds)});
  if (found.Rows() == 0) return std::nullopt;
  const std::int64_t player = found.Int64(0, 0);
  sessions_.Keep(ticket, tokenHash, player, found.Int64(0, 1), nowUtcMilliseconds);
  return player;
}

void PostgresServerStore::DeleteSession(std::string_view tokenHash) {
  const std::vector<std::string> values{PostgresBytes(tokenHash)};
  Write(TextKey('t', values[0]), [&](PostgresConnection& writer) { writer.Run(kDeleteSession, values); });
  sessions_.Forget(tokenHash);
}

std::int64_t PostgresServerStore::DeleteExpiredSessions(std::int64_t nowUtcMilliseconds) {
  std::int64_t deleted = 0;
  for (std::int64_t batch = 1; batch > 0; deleted += batch) {
    batch = 0;
    Write("x", [&](PostgresConnection& writer) {
      batch = writer.Run(kDeleteExpiredSessions, {std::to_string(nowUtcMilliseconds), std::to_string(kExpiredSessionsPerWrite)})
                  .Affected();
    });
  }
  return deleted;
}

void PostgresServerStore::SetDisplayName(std::int64_t playerId, std::string_view displayName) {
  const std::vector<std::string> values{std::to_string(playerId), std::string(displayName)};
  Write(PlayerKey('n', playerId), [&](PostgresConnection& writer) { writer.Run(kSetDisplayName, values); });
}

void PostgresServerStore::SetContactEmail(std::int64_t playerId, std::string_view email) {
  const std::vector<std::string> values{std::to_string(playerId), std::string(email)};
  Write(PlayerKey('n', playerId), [&](PostgresConnection& writer) { writer.Run(kSetContactEmail, values); });
}

bool PostgresServerStore::AddToStatistic(const StatisticAdd& add) {
  const std::vector<std::string> values{std::to_string(add.playerId), add.reportId, add.statistic, add.month,
                                        std::to_string(add.amount)};
  bool applied = false;
  Write(
      PlayerKey('s', add.playerId),
      [&](PostgresConnection& writer) {
        try {
          applied = writer.Run(kAddToStatistic, values).Affected() == 1;
        } catch (const PostgresStatementError& error) {
          if (error.sqlState != kNumericOutOfRange) throw;
          throw StatisticOverflow("the statistic would pass the largest value a store keeps");
        }
      },
      &add, &applied);
  return applied;
}

namespace {

BoardEntry EntryOf(const PostgresResult& rows, int row, std::int64_t position) {
  BoardEntry entry;
  entry.position = position;
  entry.playerId = rows.Int64(row, 0);
  entry.value = rows.IsNull(row, 1) ? 0 : rows.Int64(row, 1);
  if (!rows.IsNull(row, 2)) entry.displayName = rows.Text(row, 2);
  if (!rows.IsNull(row, 3)) entry.contactEmails.push_back(rows.Text(row, 3));
  return entry;
}

}  // namespace

std::vector<BoardEntry> PostgresServerStore::Top(std::string_view statistic, std::string_view month, std::int64_t start,
                                                 std::int64_t max) {
  std::vector<BoardEntry> entries;
  if (start < 0 || max <= 0) return entries;
  if (start < kDeepPage) {
    const std::vector<std::string> values{std::string(statistic), std::string(month), std::to_string(start),
                                          std::to_string(max)};
    // Everyone reads the same few pages: callers of one page at once share its query.
    std::string page;
    for (const std::string& value : values) {
      page += value;
      page += '\n';
    }
    return topPages_.Read(page, [&] {
      ReadLease lease(*this);
      const PostgresResult rows = lease->Run(kTop, values);
      std::vector<BoardEntry> found;
      for (int row = 0; row < rows.Rows(); ++row) found.push_back(EntryOf(rows, row, start + row));
      return found;
    });
  }
  // Deep in the board an OFFSET would walk every place before the page; the rank index jumps there.
  const std::string board = BoardName(statistic, month);
  SyncBoard(board);
  std::vector<std::int64_t> players;
  {
    std::shared_lock boards(boardsMutex_);
    players = ranks_.PlayersFrom(board, start, max);
  }
  if (players.empty()) return entries;
  entries = Entries(statistic, month, players);
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].position = start + static_cast<std::int64_t>(i);
  return entries;
}

std::vector<BoardEntry> PostgresServerStore::Entries(std::string_view statistic, std::string_view month,
                                                     const std::vector<std::int64_t>& players) {
  std::vector<std::string> ids;
  ids.reserve(players.size());
  for (const std::int64_t player : players) ids.push_back(std::to_string(player));
  const std::vector<std::string> values{std::string(statistic), std::string(month), PostgresTextArray(ids)};
  // Many callers asking for the same places at once (the top players, a player on several devices) share a query.
  std::string key;
  for (const std::string& value : values) {
    key += value;
    key += '\n';
  }
  return entryReads_.Read(key, [&] {
    ReadLease lease(*this);
    return EntriesOf(lease->Run(kEntries, values), players);
  });
}

std::vector<BoardEntry> PostgresServerStore::EntriesOf(const PostgresResult& rows,
                                                       const std::vector<std::int64_t>& players) {
  std::map<std::int64_t, BoardEntry> byPlayer;
  for (int row = 0; row < rows.Rows(); ++row) {
    BoardEntry entry = EntryOf(rows, row, 0);
    byPlayer[entry.playerId] = std::move(entry);
  }
  std::vector<BoardEntry> entries;
  for (const std::int64_t player : players) {
    const auto found = byPlayer.find(player);
    if (found == byPlayer.end()) throw StoreError("PostgreSQL left out a player of the board");
    entries.push_back(found->second);
  }
  return entries;
}

std::vector<BoardEntry> PostgresServerStore::AroundPlayer(std::string_view statistic, std::string_view month,
                                                          std::int64_t playerId, std::int64_t max) {
  if (max <= 0) return {};
  const std::string board = BoardName(statistic, month);
  SyncBoard(board);
  std::vector<std::int64_t> players;
  std::int64_t position = 0;
  bool onBoard = false;
  {
    std::shared_lock boards(boardsMutex_);
    if (const std::optional<std::int64_t> own = ranks_.PositionOf(board, playerId)) {
      // The own place, then the places after it.
      onBoard = true;
      position = *own;
      players = ranks_.PlayersFrom(board, position, max);
    } else {
      // Without a value the player stands just after the last place, alone.
      position = ranks_.Size(board);
    }
  }
  // Another poll between the two reads of the index may have moved the player: keep it first.
  if (players.empty() || players.front() != playerId) {
    players.erase(std::remove(players.begin(), players.end(), playerId), players.end());
    players.insert(players.begin(), playerId);
    if (static_cast<std::int64_t>(players.size()) > max) players.pop_back();
  }
  std::vector<BoardEntry> entries = Entries(statistic, month, players);
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].position = position + static_cast<std::int64_t>(i);
  // The index is the judge of whether the player is on the board, so the answer agrees with itself.
  if (!onBoard) entries.front().value = 0;
  return entries;
}

void PostgresServerStore::SyncBoard(const std::string& board) {
  std::unique_lock lock(feedMutex_);
  // Only a poll that starts from now on has seen every write committed before this call.
  const std::int64_t needed = pollsStarted_ + 1;
  while (pollsFinished_ < needed || !loadedBoards_.count(board)) {
    if (polling_) {
      feedDone_.wait(lock);
      continue;
    }
    if (!loadedBoards_.count(board)) boardsToLoad_.insert(board);
    polling_ = true;
    const std::int64_t poll = ++pollsStarted_;
    lock.unlock();
    try {
      ReadLease lease(*this);
      PollFeed(*lease);
    } catch (...) {
      lock.lock();
      polling_ = false;
      feedDone_.notify_all();
      throw;
    }
    lock.lock();
    polling_ = false;
    pollsFinished_ = poll;
    feedDone_.notify_all();
  }
}

void PostgresServerStore::LoadBoard(PostgresConnection& connection, const std::string& board) {
  const auto slash = board.rfind('/');
  const std::string statistic = board.substr(0, slash);
  const std::string month = board.substr(slash + 1);
  std::optional<std::uint64_t> mark;
  {
    std::unique_lock boards(boardsMutex_);
    ranks_.DropBoard(board);
  }
  try {
    connection.Stream(kLoadBoard, {statistic, month}, [&](const PostgresResult& row) {
      if (!row.IsNull(0, 0))
        mark = ParseMark(row, 0);
      else
        ranks_.Set(board, row.Int64(0, 1), row.Int64(0, 2), row.Int64(0, 3));
    });
    if (!mark) throw StoreError("PostgreSQL answered no transaction mark for the board");
  } catch (...) {
    std::unique_lock boards(boardsMutex_);
    ranks_.DropBoard(board);
    throw;
  }
  // The feed must go on from no later than the load's own snapshot.
  feedMark_ = feedMark_ ? std::min(*feedMark_, *mark) : *mark;
}

void PostgresServerStore::PollFeed(PostgresConnection& connection) {
  std::set<std::string, std::less<>> toLoad;
  std::set<std::string, std::less<>> loaded;
  {
    std::lock_guard lock(feedMutex_);
    toLoad.swap(boardsToLoad_);
    loaded = loadedBoards_;
  }
  std::optional<int> newestMonth;
  for (const std::string& board : toLoad) {
    if (loaded.count(board)) continue;
    LoadBoard(connection, board);
    loaded.insert(board);
    const std::optional<int> month = MonthNumber(board);
    if (month && (!newestMonth || *month > *newestMonth)) newestMonth = month;
    std::lock_guard lock(feedMutex_);
    loadedBoards_.insert(board);
  }
  // A new month's boards replace those two months or more behind: nobody reads them any more.
  if (newestMonth) {
    for (auto board = loaded.begin(); board != loaded.end();) {
      const std::optional<int> month = MonthNumber(*board);
      if (!month || *month + 2 > *newestMonth || toLoad.count(*board)) {
        ++board;
        continue;
      }
      {
        std::unique_lock boards(boardsMutex_);
        ranks_.DropBoard(*board);
      }
      {
        std::lock_guard lock(feedMutex_);
        loadedBoards_.erase(*board);
      }
      board = loaded.erase(board);
    }
  }
  if (loaded.empty() || !feedMark_) return;
  const PostgresResult rows = connection.Run(kChanges, {std::to_string(*feedMark_)});
  std::optional<std::uint64_t> mark;
  for (int row = 0; row < rows.Rows(); ++row) {
    if (!rows.IsNull(row, 0)) {
      mark = ParseMark(rows, row);
      continue;
    }
    const std::string board = BoardName(rows.Text(row, 1), rows.Text(row, 2));
    if (!loaded.count(board)) continue;
    ranks_.Set(board, rows.Int64(row, 3), rows.Int64(row, 4), rows.Int64(row, 5));
  }
  if (!mark) throw StoreError("PostgreSQL answered no transaction mark for the change feed");
  feedMark_ = *mark;
}

std::int64_t PostgresServerStore::AddEvents(std::int64_t playerId, const std::vector<AnalyticsEvent>& events) {
  if (events.empty()) return 0;
  std::vector<std::string> ids;
  std::vector<std::string> names;
  std::vector<std::string> times;
  for (const AnalyticsEvent& event : events) {
    ids.push_back(event.id);
    names.push_back(event.name);
    times.push_back(std::to_string(event.timeUtcMilliseconds));
  }
  const std::string player = std::to_string(playerId);
  const std::string idArray = PostgresTextArray(ids);
  const std::vector<std::string> values{player, idArray, PostgresTextArray(names), PostgresTextArray(times)};
  std::int64_t held = 0;
  Write(PlayerKey('e', playerId), [&](PostgresConnection& writer) {
    writer.Run(kAddEvents, values);
    const PostgresResult count = writer.Run(kCountEvents, {player, idArray});
    held = count.Int64(0, 0);
  });
  return held;
}

std::int64_t PostgresServerStore::RevokeSessionsOf(const std::string& url, std::int64_t playerId) {
  PostgresConnection connection(url);
  return connection.Run(kRevokeSessions, {std::to_string(playerId)}).Affected();
}

std::unique_ptr<RequestLimiter> PostgresServerStore::MakeSharedLimiter(
    const std::array<RateLimit, kRequestKindCount>& limits) {
  return std::make_unique<PostgresRequestLimits>(url_, limits);
}

StoreFigures PostgresServerStore::Figures() const {
  StoreFigures figures;
  for (const auto& lane : lanes_) figures.commitBatches.Add(lane->commit->BatchSizes());
  figures.rankIndexBytes = ranks_.MemoryBytes();
  return figures;
}

}  // namespace server
