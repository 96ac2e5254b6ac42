#pragma once
// The fixture of the end-to-end tests: real callbreak-server processes on a
// store of the test's own (a SQLite file in the test's folder, or a schema of
// its own in the PostgreSQL database named by CALLBREAK_TEST_POSTGRES, with
// two server processes sharing it), games on devices that talk to them through
// the real HTTP client, and plain requests for what other players send.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "tests/backend/FaultyTransport.h"
#include "tests/backend/GameOnDevice.h"
#include "tests/backend/RawApi.h"
#include "tests/backend/ServerProcess.h"

namespace e2e {

// Where the servers keep their data.
enum class StoreKind { Sqlite, Postgres };

// The test-name suffix of a store kind.
std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info);
// How test output names a store kind.
void PrintTo(StoreKind kind, std::ostream* out);

class BackendTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  // Makes the test's folder and store and starts the server(s); skips the
  // PostgreSQL run when no database is given.
  void SetUp() override;
  // Stops the servers; on failure prints their logs and keeps the folder.
  void TearDown() override;

  // The server the game talks to.
  ServerProcess& A() { return *a_; }
  // The second server on the same database (PostgreSQL), else the same as A.
  ServerProcess& B() { return b_ ? *b_ : *a_; }
  // Whether B is a process of its own.
  bool TwoServers() const { return b_ != nullptr; }

  // A run of the game on a device, through a transport that can be made to
  // fail (faults, when given, receives it), against the server; started and
  // logged in when asked.
  std::unique_ptr<GameOnDevice> Launch(const std::string& device, ServerProcess& server,
                                       FaultyTransport** faults = nullptr, bool waitForLogin = true);
  // Plain requests to a server.
  RawApi Api(ServerProcess& server) const { return RawApi(server.Port()); }
  // An account of another phone, for reading boards.
  RawAccount Reader(ServerProcess& server, const std::string& device = "reader-device-0000001");
  // A device identifier of this test.
  static std::string DeviceId(const std::string& name) { return "e2e-device-" + name + "-0123456789"; }
  // The test's own folder.
  const std::filesystem::path& Folder() const { return folder_; }
  // The analytics events the store holds for a player, counted by name (the
  // servers must be stopped when the store is a SQLite file: it is read directly).
  std::map<std::string, std::int64_t> StoredEvents(const std::string& playerId);
  // The --store value every server of the test is given.
  const std::string& StoreSpec() const { return storeSpec_; }
  // Runs SQL on the test's store beside its servers; the error text, empty when it worked.
  std::string ExecuteOnStore(const std::string& sql);
  // The servers' options after the store's; a test may set its own limits.
  virtual std::vector<std::string> ServerArguments() const {
    // Few threads, as on a small machine; room for the many reports of the kill tests.
    return {"--threads", "4", "--limit-statistic-updates", "1000/120"};
  }

 private:
  // A server on the test's store, its output in the test's folder.
  std::unique_ptr<ServerProcess> MakeServer(const std::string& name);
  // Makes the test's schema in the PostgreSQL database; false when it cannot.
  bool MakeSchema(const std::string& url);
  // Drops the test's schema.
  void DropSchema();

  std::filesystem::path folder_;
  // The --store value given to every server of the test.
  std::string storeSpec_;
  // PostgreSQL: the database and the test's schema in it.
  std::string postgresUrl_;
  std::string schema_;
  std::unique_ptr<ServerProcess> a_;
  std::unique_ptr<ServerProcess> b_;
};

}  // namespace e2e
