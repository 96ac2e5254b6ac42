/*
 * Gives each test its own folder, store and server processes, and removes them afterwards. SetUp
 * builds them in order of need: folder, then store and its address in storeSpec_, then the servers
 * started with that address. Launch connects a game on a device to one of the servers, while
 * ExecuteOnStore and StoredEvents bypass the servers and open the store directly with SQLite or
 * libpq. TearDown stops the servers before it touches their data, and copes with a SetUp that
 * ended early.
 */
#include "tests/backend/BackendFixture.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <iostream>
#include <random>

#include "common/CurlTransport.h"

namespace e2e {

namespace {

// A fresh folder under the system's temporary folder.
std::filesystem::path MakeFolder() {
  // mkdtemp writes the final name over the X characters, so it needs this writable string. An
  // empty path reports failure.
  std::string pattern = (std::filesystem::temp_directory_path() / "callbreak-e2e-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

// Runs one statement on a PostgreSQL connection; the error text, empty when it worked.
std::string Execute(PGconn* connection, const std::string& sql) {
  PGresult* result = PQexec(connection, sql.c_str());
  const ExecStatusType status = PQresultStatus(result);
  std::string error;
  // Statements without rows and those with rows report success differently, so both are accepted.
  // The text is copied before PQclear frees the result.
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) error = PQresultErrorMessage(result);
  PQclear(result);
  return error;
}

// The URL with the schema first on the search path of every connection made with it.
std::string WithSchema(const std::string& url, const std::string& schema) {
  // Parameters already in the URL call for '&' instead of '?'. The %3D is an encoded '=', needed
  // because it lies inside the value of options.
  const char joiner = url.find('?') == std::string::npos ? '?' : '&';
  return url + joiner + "options=-csearch_path%3D" + schema;
}

// Prints the end of each device's game log (written when a run ends).
void PrintGameLogs(const std::filesystem::path& devices) {
  // The error code makes a missing devices folder an empty loop instead of an exception, as when a
  // test fails before any launch.
  std::error_code error;
  for (const auto& device : std::filesystem::directory_iterator(devices, error)) {
    std::ifstream in(device.path() / "game.log");
    if (!in) continue;
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    std::cerr << "---- game log of " << device.path().filename() << " ----\n"
              << (all.size() > 8000 ? all.substr(all.size() - 8000) : all) << "\n";
  }
}

}  // namespace

// GoogleTest accepts only letters, digits and underscores in these names.
std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StoreKind.
void PrintTo(StoreKind kind, std::ostream* out) { *out << (kind == StoreKind::Sqlite ? "SQLite" : "PostgreSQL"); }

void BackendTest::SetUp() {
  if (GetParam() == StoreKind::Postgres) {
    const char* url = std::getenv("CALLBREAK_TEST_POSTGRES");
    // Skipping returns before anything is made; TearDown still runs and finds no servers, schema
    // or folder.
    if (!url || !*url) GTEST_SKIP() << "CALLBREAK_TEST_POSTGRES is not set: no PostgreSQL to test against";
    postgresUrl_ = url;
  }
  folder_ = MakeFolder();
  ASSERT_FALSE(folder_.empty()) << "no temporary folder";
  if (GetParam() == StoreKind::Sqlite) {
    storeSpec_ = "sqlite:" + (folder_ / "server.db").string();
  } else {
    // MakeSchema fills schema_, which the next line puts into the store's address.
    ASSERT_TRUE(MakeSchema(postgresUrl_));
    storeSpec_ = WithSchema(postgresUrl_, schema_);
  }
  a_ = MakeServer("A");
  ASSERT_TRUE(a_->Start()) << a_->Problem() << "\n" << a_->LogTail();
  // Only PostgreSQL gets a second process; with SQLite b_ stays null and B() returns the first
  // server.
  if (GetParam() == StoreKind::Postgres) {
    b_ = MakeServer("B");
    ASSERT_TRUE(b_->Start()) << b_->Problem() << "\n" << b_->LogTail();
  }
}

void BackendTest::TearDown() {
  const bool failed = HasFailure();
  for (auto* server : {a_.get(), b_.get()}) {
    if (!server) continue;
    // A test may have stopped the server itself.
    if (server->Running()) server->Stop();
    if (failed) std::cerr << "---- server log ----\n" << server->LogTail() << "\n";
  }
  if (failed) PrintGameLogs(folder_ / "devices");
  // The schema goes even after a failure; only the folder is kept then.
  if (!schema_.empty()) DropSchema();
  if (folder_.empty()) return;
  if (failed) {
    std::cerr << "the test's files are kept in " << folder_ << "\n";
  } else {
    // A folder that cannot be removed does not fail the test or throw.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
}

// Reads storeSpec_ and folder_, so both must be set first. Each name gets its own log file, which
// keeps the output of two servers apart.
std::unique_ptr<ServerProcess> BackendTest::MakeServer(const std::string& name) {
  return std::make_unique<ServerProcess>(CALLBREAK_SERVER_BINARY, storeSpec_, folder_ / ("server-" + name + ".log"),
                                         ServerArguments());
}

std::string BackendTest::ExecuteOnStore(const std::string& sql) {
  if (GetParam() == StoreKind::Sqlite) {
    sqlite3* db = nullptr;
    const std::string file = (folder_ / "server.db").string();
    std::string error;
    // Without the create flag a missing file is an error, not a new empty database. SQLite usually
    // hands back a connection even when opening fails, so the message is read from it and it is
    // closed below.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(db);
    } else {
      // The servers may hold a lock on the file, so a statement waits up to five seconds for it.
      sqlite3_busy_timeout(db, 5000);
      char* message = nullptr;
      if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) error = message ? message : "failed";
      sqlite3_free(message);
    }
    sqlite3_close(db);
    return error;
  }
  PGconn* connection = PQconnectdb(storeSpec_.c_str());
  // This address carries the search path, so unqualified table names resolve to the test's schema
  // first.
  const std::string error = PQstatus(connection) == CONNECTION_OK ? Execute(connection, sql) : PQerrorMessage(connection);
  PQfinish(connection);
  return error;
}

bool BackendTest::MakeSchema(const std::string& url) {
  std::random_device random;
  // The process id and a random number keep test runs that share a database apart. The name holds
  // only lower-case letters, digits and underscores, so it needs no quoting in SQL.
  schema_ = "e2e_" + std::to_string(::getpid()) + "_" + std::to_string(random() % 1000000000u);
  PGconn* connection = PQconnectdb(url.c_str());
  std::string error;
  if (PQstatus(connection) != CONNECTION_OK) {
    error = PQerrorMessage(connection);
  } else {
    error = Execute(connection, "CREATE SCHEMA " + schema_);
  }
  PQfinish(connection);
  if (!error.empty()) {
    ADD_FAILURE() << "cannot make the test's schema: " << error;
    // An empty name tells TearDown that there is nothing to drop.
    schema_.clear();
    return false;
  }
  return true;
}

void BackendTest::DropSchema() {
  PGconn* connection = PQconnectdb(postgresUrl_.c_str());
  if (PQstatus(connection) == CONNECTION_OK) {
    Execute(connection, "SET client_min_messages TO warning");  // no notice per dropped table
    // CASCADE is needed because PostgreSQL refuses to drop a schema that still holds tables. A
    // failure is only printed and does not fail the test.
    const std::string error = Execute(connection, "DROP SCHEMA " + schema_ + " CASCADE");
    if (!error.empty()) std::cerr << "the test's schema " << schema_ << " stays: " << error << "\n";
  }
  PQfinish(connection);
  schema_.clear();
}

std::unique_ptr<GameOnDevice> BackendTest::Launch(const std::string& device, ServerProcess& server,
                                                  FaultyTransport** faults, bool waitForLogin) {
  auto faulty = std::make_unique<FaultyTransport>(std::make_unique<Common::CurlTransport>(server.BaseUrl()));
  // The pointer is taken before ownership moves into the game, so the caller must not use it after
  // the game is gone.
  if (faults) *faults = faulty.get();
  // Folder and identifier both derive from the device name, so launching the same name again
  // continues with the same files and identity.
  auto game = std::make_unique<GameOnDevice>(folder_ / "devices" / device, DeviceId(device), std::move(faulty));
  // The caller must start this game itself.
  if (!waitForLogin) return game;
  game->Start();
  // A missing login marks the test as failed but still returns the game, so callers need not
  // expect null.
  EXPECT_TRUE(game->RunUntil([&] { return !game->Logins().empty(); })) << "no login";
  return game;
}

RawAccount BackendTest::Reader(ServerProcess& server, const std::string& device) {
  return Api(server).Login(device);
}

std::map<std::string, std::int64_t> BackendTest::StoredEvents(const std::string& playerId) {
  std::map<std::string, std::int64_t> counts;
  // Converting the identifier to a number lets only digits and a sign into the SQL; text that does
  // not start with a number throws.
  const std::string sql = "SELECT name, count(*) FROM analytics_events WHERE player = " + std::to_string(std::stoll(playerId)) +
                          " GROUP BY name";
  if (GetParam() == StoreKind::Sqlite) {
    sqlite3* db = nullptr;
    const std::string file = (folder_ / "server.db").string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot read " << file << ": " << sqlite3_errmsg(db);
      sqlite3_close(db);
      return counts;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot count events: " << sqlite3_errmsg(db);
    } else {
      while (sqlite3_step(statement) == SQLITE_ROW)
        counts[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] = sqlite3_column_int64(statement, 1);
    }
    // The statement must be finalized before closing, or sqlite3_close refuses with a busy error.
    // After a failed prepare it is null, which is harmless.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return counts;
  }
  PGconn* connection = PQconnectdb(storeSpec_.c_str());
  PGresult* result = PQexec(connection, sql.c_str());
  // A failed connection ends up here too: PQexec then gives a null result, whose status counts as
  // a fatal error.
  if (PQresultStatus(result) != PGRES_TUPLES_OK) {
    ADD_FAILURE() << "cannot count events: " << PQerrorMessage(connection);
  } else {
    // libpq returns these values as text, so the count is parsed back into a number.
    for (int row = 0; row < PQntuples(result); ++row)
      counts[PQgetvalue(result, row, 0)] = std::stoll(PQgetvalue(result, row, 1));
  }
  PQclear(result);
  PQfinish(connection);
  return counts;
}

}  // namespace e2e
