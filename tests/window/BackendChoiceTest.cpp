// Which backend the game talks to: the server inside the game by default, on
// a file that outlasts the run; a remembered server address or offline switch
// from an earlier command line; a bad remembered address or a damaged file
// that still leaves the game a working backend, with every row that still reads.

#include "app/BackendChoice.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/InProcessTransport.h"
#include "engine/SqliteDatabase.h"
#include "engine/MemoryStore.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class BackendChoiceTest : public ::testing::Test {
 protected:
  BackendChoiceTest() {
    // A folder of its own for each test: under node every program has the same process id.
    std::string pattern = (fs::temp_directory_path() / "callbreak-backend-choice-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    dir = pattern;
    engine.SetStore(std::make_unique<engine::MemoryStore>(engine.log));
  }
  ~BackendChoiceTest() override { fs::remove_all(dir); }

  // Logs the device in through a client made for the options; the answer's
  // created flag, or nullopt when the login failed.
  std::optional<bool> LogIn(const BackendOptions& options) {
    auto client = MakeBackendClient(engine, dir, options);
    std::optional<bool> created;
    client->LoginWithDeviceId({"device-of-the-choice-test", true}, [&](const Common::LoginResult& result) {
      created = result.newlyCreated;
    }, nullptr);
    Drain();
    return created;
  }

  // Runs the main thread's turns until none is left. The queue settles the
  // answers a worker thread announced, so one run delivers those; without
  // threads each exchange is made on one turn and answered on the next.
  void Drain() {
    while (engine.mainThread.Pending()) engine.mainThread.RunPosted();
  }

  fs::path dir;
  engine::Engine engine{1};
};

TEST_F(BackendChoiceTest, TheServerInsideTheGameKeepsItsAccountsAcrossRuns) {
  EXPECT_EQ(LogIn({}), std::optional<bool>(true));
  EXPECT_TRUE(fs::exists(dir / "backend.db"));
  EXPECT_EQ(LogIn({}), std::optional<bool>(false)) << "the account outlived its client";
}

// A shared server's per-account limits (30 reports in 120 s) would refuse a
// simulator's wins, whose minutes pass in milliseconds; the built-in one has none.
TEST_F(BackendChoiceTest, TheServerInsideTheGameTakesEveryReportOfAFastRun) {
  auto client = MakeBackendClient(engine, dir, {});
  client->LoginWithDeviceId({"device-of-the-choice-test", true}, nullptr, nullptr);
  Drain();
  int applied = 0;
  for (int i = 0; i < 40; ++i) {
    Common::FunctionRequest report{"SetPlayerWinningCoinAmountInLeaderboard",
                                   {{"CurrentStatisticName", std::string("BronzeOne")},
                                    {"WinningCoinAmount", std::int32_t{300}},
                                    {"ReportId", "fast-" + std::to_string(i)}}};
    client->ExecuteFunction(report, [&](const Common::FunctionResult&) { ++applied; }, nullptr);
  }
  Drain();
  EXPECT_EQ(applied, 40);
}

// The default backend as the leaderboard screen uses it: a win reported after
// the login and a name set show on the board read back. In a browser build
// the exchanges run from the main thread's queue, a turn after each request.
TEST_F(BackendChoiceTest, TheServerInsideTheGameShowsAWinOnItsLeaderboard) {
  auto client = MakeBackendClient(engine, dir, {});
  bool loggedIn = false;
  client->LoginWithDeviceId({"device-of-the-choice-test", true},
                            [&](const Common::LoginResult&) { loggedIn = true; }, nullptr);
  EXPECT_FALSE(loggedIn) << "answered on a later turn, never inside the call";
  Drain();
  ASSERT_TRUE(loggedIn);
  client->UpdateDisplayName({"Lucky Seven"}, nullptr, nullptr);
  Common::FunctionRequest report{"SetPlayerWinningCoinAmountInLeaderboard",
                                 {{"CurrentStatisticName", std::string("BronzeOne")},
                                  {"WinningCoinAmount", std::int32_t{450}},
                                  {"ReportId", std::string("win-1")}}};
  client->ExecuteFunction(report, nullptr, nullptr);
  std::optional<Common::LeaderboardResult> top, around;
  Common::LeaderboardRequest topRequest;
  topRequest.statisticName = "BronzeOne";
  client->GetLeaderboard(topRequest, [&](const Common::LeaderboardResult& result) { top = result; }, nullptr);
  Common::LeaderboardAroundPlayerRequest aroundRequest;
  aroundRequest.statisticName = "BronzeOne";
  client->GetLeaderboardAroundPlayer(aroundRequest, [&](const Common::LeaderboardResult& result) { around = result; },
                                     nullptr);
  Drain();
  ASSERT_TRUE(top && around);
  ASSERT_EQ(top->entries.size(), 1u);
  EXPECT_EQ(top->entries[0].displayName, std::optional<std::string>("Lucky Seven"));
  EXPECT_EQ(top->entries[0].statValue, 450);
  ASSERT_EQ(around->entries.size(), 1u);
  EXPECT_EQ(around->entries[0].position, 0);
  EXPECT_EQ(around->entries[0].statValue, 450);
}

// The browser build takes a server's address from the page for each visit and remembers none.
#if !defined(__EMSCRIPTEN__)
TEST_F(BackendChoiceTest, AServerAddressAndTheOfflineSwitchAreRememberedUntilUndone) {
  auto& store = engine.Store();
  MakeBackendClient(engine, dir, {std::string("http://127.0.0.1:9"), std::nullopt, {}});
  EXPECT_EQ(store.GetString(BackendSettingKeys::Url), std::optional<std::string>("http://127.0.0.1:9"));
  MakeBackendClient(engine, dir, {});
  EXPECT_EQ(engine.log.Count("backend: the server at http://127.0.0.1:9"), 2u) << "used again without the option";
  EXPECT_EQ(LogIn({std::string(kLocalBackend), std::nullopt, {}}), std::optional<bool>(true));
  EXPECT_FALSE(store.HasKey(BackendSettingKeys::Url));

  EXPECT_EQ(LogIn({std::nullopt, true, {}}), std::nullopt) << "nothing is sent while offline";
  EXPECT_FALSE(engine.network.IsReachable());
  EXPECT_EQ(LogIn({}), std::nullopt) << "still offline on the next run";
  EXPECT_EQ(LogIn({std::nullopt, false, {}}), std::optional<bool>(false));
  EXPECT_FALSE(store.HasKey(BackendSettingKeys::Offline));
}

TEST_F(BackendChoiceTest, ABadRememberedAddressFallsBackToTheServerInsideTheGame) {
  engine.Store().SetString(BackendSettingKeys::Url, "ftp://elsewhere.example/");
  EXPECT_EQ(LogIn({}), std::optional<bool>(true));
  EXPECT_TRUE(engine.log.Mentions("the remembered server address cannot be used"));
}
#endif

// The player's account and board rows as a damaged backend.db still holds
// them: each case breaks the file in one way; what still reads is kept.
TEST_F(BackendChoiceTest, ADamagedFileIsSalvagedRowByRow) {
  struct Case {
    const char* name;
    // Breaks the file's bytes, given the 1-based page of the board's rows.
    std::function<std::string(std::string, std::size_t)> damage;
    bool sameAccount;
    std::int64_t board;
    const char* logSays;
  };
  const auto pageOffset = [](std::size_t page) { return (page - 1) * 4096; };
  const Case cases[] = {
      {"a garbage header", [](std::string b, std::size_t) { for (int i = 0; i < 100; ++i) b[i] = static_cast<char>(i * 37 + 11); return b; },
       true, 450, "reads with a repaired header"},
      {"a page of the board overwritten", [&](std::string b, std::size_t page) {
         for (std::size_t i = pageOffset(page) + 8; i < pageOffset(page) + 4096; ++i) b[i] = static_cast<char>(i * 31);
         return b;
       }, true, 0, "rows of statistics from the damaged file; the rest were lost"},
      {"cut short before the board's page", [&](std::string b, std::size_t page) { return b.substr(0, pageOffset(page)); },
       true, 0, "rows of statistics from the damaged file; the rest were lost"},
      {"empty", [](std::string, std::size_t) { return std::string(); }, false, 0, "is damaged (the file is empty)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine.log.Clear();
    ASSERT_EQ(LogIn({}), std::optional<bool>(true));
    {
      auto client = MakeBackendClient(engine, dir, {});
      client->LoginWithDeviceId({"device-of-the-choice-test", true}, nullptr, nullptr);
      Drain();
      client->ExecuteFunction({"SetPlayerWinningCoinAmountInLeaderboard",
                               {{"CurrentStatisticName", std::string("BronzeOne")},
                                {"WinningCoinAmount", std::int32_t{450}},
                                {"ReportId", std::string("win-1")}}},
                              nullptr, nullptr);
      Drain();
    }
    std::size_t boardPage = 0;
    {
      // Everything in the main file, as a quiet device leaves it.
      engine::SqliteDatabase file(dir / "backend.db", SQLITE_OPEN_READWRITE);
      ASSERT_TRUE(file.Exec("PRAGMA wal_checkpoint(TRUNCATE)"));
      boardPage = std::stoul(file.QueryText("SELECT pageno FROM dbstat WHERE name = 'statistics'").value_or("0"));
    }
    ASSERT_GT(boardPage, 2u);
    std::ifstream in(dir / "backend.db", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string damaged = c.damage(bytes, boardPage);
    std::ofstream(dir / "backend.db", std::ios::binary | std::ios::trunc) << damaged;

    EXPECT_EQ(LogIn({}), std::optional<bool>(!c.sameAccount)) << "the account is kept when its row reads";
    EXPECT_TRUE(engine.log.Mentions(c.logSays));
    std::optional<std::int64_t> board;
    auto client = MakeBackendClient(engine, dir, {});
    client->LoginWithDeviceId({"device-of-the-choice-test", true}, nullptr, nullptr);
    Drain();
    Common::LeaderboardRequest top;
    top.statisticName = "BronzeOne";
    client->GetLeaderboard(top, [&](const Common::LeaderboardResult& result) {
      board = result.entries.empty() ? 0 : result.entries[0].statValue;
    }, nullptr);
    Drain();
    EXPECT_EQ(board, c.board);
    int keptAside = 0;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().filename().string().rfind("backend.db.damaged-", 0) == 0) ++keptAside;
    EXPECT_EQ(keptAside, 1) << "the damaged file is kept for a look";
  }
}

TEST_F(BackendChoiceTest, ADamagedFileIsKeptAsideAndANewOneServes) {
  std::ofstream(dir / "backend.db") << "this is not a database, but it is somebody's file\n";
  EXPECT_EQ(LogIn({}), std::optional<bool>(true));
  int keptAside = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind("backend.db.damaged-", 0) == 0) ++keptAside;
  EXPECT_EQ(keptAside, 1);
}

TEST(InProcessTransportTest, TheRequestReachesTheApiAsTheHttpFrontWouldHandIt) {
  Common::HttpCall call;
  call.method = "GET";
  call.pathAndQuery = "/v1/leaderboards/Bronze%4fne/around-me?max=1&note=a+b%21&flag";
  call.bearerToken = "abc";
  const server::ApiRequest request = ToApiRequest(call);
  EXPECT_EQ(request.path, "/v1/leaderboards/BronzeOne/around-me");
  EXPECT_EQ(request.query, (std::map<std::string, std::string>{{"flag", ""}, {"max", "1"}, {"note", "a b!"}}));
  EXPECT_EQ(request.authorization, "Bearer abc");
  EXPECT_TRUE(ToApiRequest(Common::HttpCall{}).authorization.empty());
}

}  // namespace
}  // namespace app
