// The leaderboard screen filled from the real server: other players' amounts
// made through it, the podium, the rows in order (ties by who got there
// first), the own rank, and the countdown to the start of the next month
// measured against the server's clock. With two server processes on one
// database, the screen reads through the process that did not take the writes.

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "common/AvatarProfileSystem.h"
#include "common/BackendManager.h"
#include "tests/backend/BackendFixture.h"

namespace e2e {
namespace {

// Seconds since 1970 of an ISO 8601 UTC text ("2026-12-25T03:58:00Z" or with .mmm), or -1.
std::int64_t EpochSeconds(const std::string& text) {
  std::tm parts{};
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6) return -1;
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  return static_cast<std::int64_t>(::timegm(&parts));
}

// The first second of the UTC month after the given time.
std::int64_t StartOfNextMonth(std::int64_t epochSeconds) {
  const std::time_t t = static_cast<std::time_t>(epochSeconds);
  std::tm parts{};
  ::gmtime_r(&t, &parts);
  std::tm next{};
  next.tm_year = parts.tm_mon == 11 ? parts.tm_year + 1 : parts.tm_year;
  next.tm_mon = (parts.tm_mon + 1) % 12;
  next.tm_mday = 1;
  return static_cast<std::int64_t>(::timegm(&next));
}

// What the countdown shows right after it starts with the given seconds left
// (it has already taken 30 s off).
std::string FirstCountdownText(std::int64_t remaining) {
  const std::int64_t t = remaining - 30;
  const std::int64_t days = t / 86400, hours = t % 86400 / 3600, minutes = t % 3600 / 60;
  if (days >= 1) return "Ends In : " + std::to_string(days) + " Days " + std::to_string(hours) + " Hours";
  return "Ends In : " + std::to_string(hours) + " Hours " + std::to_string(minutes) + " Mins";
}

class LeaderboardScreenTest : public BackendTest {
 protected:
  struct Other {
    const char* device;
    const char* name;
    int avatar;
    int amount;
  };
  // Other players, each with a name, an avatar and amounts reported through server A.
  void AddOthers(const std::vector<Other>& others) {
    const RawApi api = Api(A());
    int report = 0;
    // Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on a literal added to a temporary.
    const auto nextReport = [&report] {
      std::string id = "r";
      id += std::to_string(report++);
      return id;
    };
    for (const Other& other : others) {
      const RawAccount account = api.Login(DeviceId(other.device));
      ASSERT_EQ(api.SetName(account, other.name), 200);
      ASSERT_EQ(api.SetEmail(account, Common::BackendManager::AvatarAddress(other.avatar)), 200);
      // Two reports that add up, as two first prizes would.
      ASSERT_EQ(api.Report(account, "BronzeOne", other.amount - 100, nextReport()), 200);
      ASSERT_EQ(api.Report(account, "BronzeOne", 100, nextReport()), 200);
    }
  }
  std::string Row(GameOnDevice& game, std::size_t index, const std::string& part) {
    const engine::Node* node = game.BoardRows().Child(index).Find(part);
    if (!node) return "<none>";
    if (node->GetText()) return node->GetText()->Text();
    return node->GetImage() ? node->GetImage()->Picture() : "<none>";
  }
  // Opens the screen and waits until the listing, the own rank and the server time have been applied.
  bool Open(GameOnDevice& game, std::size_t rows, const std::string& ownRank) {
    game.Board().ShowLeaderboard();
    return game.RunUntil([&] {
      return game.BoardRows().ChildCount() == rows && game.BoardText("Content/Board/Me/Rank") == ownRank &&
             game.BoardText("Content/Header/EndsIn").rfind("Ends In : ", 0) == 0;
    });
  }
};

TEST_P(LeaderboardScreenTest, ThePodiumRowsAndOwnRankShowTheServersBoardInOrder) {
  AddOthers({{"alice", "alice smith", 1, 9000},
             {"bob", "Bob", 2, 7000},
             {"carol", "carol", 5, 5000},
             {"dave", "Dave", 6, 3000},
             {"finn", "finn the second", 9, 3000},  // the same as Dave, but later: ranked after him
             {"erin", "erin", 8, 1000}});
  {
    auto game = Launch("me", A(), nullptr, false);
    game->Store().SetString(Common::AvatarProfileSystem::PlayerNameKey, "zed player");
    game->Start();
    ASSERT_TRUE(game->RunUntil([&] { return game->LoggedIn() && game->Store().HasKey("SaveDataInBackend"); }));
    game->Win(1500);
    game->Win(2500);
    ASSERT_TRUE(game->RunUntil([&] { return game->Settled(); })) << "the wins were not confirmed";
  }
  // The next start of the game reads through B, which took none of the writes.
  auto game = Launch("me", B());
  ASSERT_TRUE(Open(*game, 4, "Your Rank : 4")) << "rows: " << game->BoardRows().ChildCount();

  const char* podium[][3] = {{"Alice", "9000", "avatar/1"}, {"Bob", "7000", "avatar/2"}, {"Carol", "5000", "avatar/5"}};
  for (int place = 1; place <= 3; ++place) {
    const std::string at = "Content/Podium/Place" + std::to_string(place);
    EXPECT_EQ(game->BoardText(at + "/Name"), podium[place - 1][0]);
    EXPECT_EQ(game->BoardText(at + "/Amount/Value"), podium[place - 1][1]);
    EXPECT_EQ(game->BoardPicture(at + "/Avatar/Picture"), podium[place - 1][2]);
  }
  const char* rows[][4] = {{"4", "Zed", "4000", "avatar/3"},
                           {"5", "Dave", "3000", "avatar/6"},
                           {"6", "Finn", "3000", "avatar/9"},
                           {"7", "Erin", "1000", "avatar/8"}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(rows[i][1]);
    EXPECT_EQ(Row(*game, i, "Rank"), rows[i][0]);
    EXPECT_EQ(Row(*game, i, "Name"), rows[i][1]);
    EXPECT_EQ(Row(*game, i, "Amount"), rows[i][2]);
    EXPECT_EQ(Row(*game, i, "Avatar/Picture"), rows[i][3]);
  }
  EXPECT_EQ(game->BoardText("Content/Board/Me/Rank"), "Your Rank : 4");
  EXPECT_EQ(game->BoardText("Content/Board/Me/Amount"), "4000");
  EXPECT_EQ(game->BoardPicture("Content/Board/Me/Avatar/Picture"), "avatar/3");
}

TEST_P(LeaderboardScreenTest, APlayerWithoutWinsThisMonthHasNoRankYet) {
  AddOthers({{"alice", "Alice", 1, 900}});
  auto game = Launch("newcomer", A());
  ASSERT_TRUE(Open(*game, 0, "Your Rank : --"));
  EXPECT_TRUE(game->RunUntil([&] { return game->BoardText("Content/Podium/Place1/Name") == "Alice"; }));
  EXPECT_EQ(game->BoardText("Content/Podium/Place1/Amount/Value"), "900");
  EXPECT_EQ(game->BoardText("Content/Board/Me/Rank"), "Your Rank : --");
  EXPECT_EQ(game->BoardText("Content/Board/Me/Amount"), "-----");
}

TEST_P(LeaderboardScreenTest, AFailedReadTellsThePlayerAndCloses) {
  AddOthers({{"alice", "Alice", 1, 900}});
  FaultyTransport* faults = nullptr;
  auto game = Launch("unlucky", A(), &faults);
  faults->FaultNext("/v1/leaderboards/BronzeOne?", Fault::ServerErrorAfterSending);
  game->Board().ShowLeaderboard();
  ASSERT_TRUE(game->RunUntil([&] { return !game->Board().IsOpen(); }));
  EXPECT_EQ(game->engine.ui.Find("Scene/Mainmenu/Toast/Text")->GetText()->Text(), "Check your internet connection.");
  game->Advance(2);  // the toast and the fade are over
  ASSERT_TRUE(Open(*game, 0, "Your Rank : --")) << "the next opening reads again";
  EXPECT_TRUE(game->RunUntil([&] { return game->BoardText("Content/Podium/Place1/Name") == "Alice"; }));
}

TEST_P(LeaderboardScreenTest, TheCountdownRunsToTheStartOfTheNextMonthByTheServersClock) {
  auto game = Launch("timer", A());
  const RawApi api = Api(A());
  const RawAccount reader = Reader(A());
  const std::int64_t nextReset = EpochSeconds(api.Board(reader).value("next_reset", ""));
  const std::int64_t before = EpochSeconds(api.Send("GET", "/v1/time", reader.token).Json().value("now", ""));
  ASSERT_GT(before, 0);
  EXPECT_EQ(nextReset, StartOfNextMonth(before)) << "the board resets when the next UTC month starts";

  ASSERT_TRUE(Open(*game, 0, "Your Rank : --"));
  const std::int64_t after = EpochSeconds(api.Send("GET", "/v1/time", reader.token).Json().value("now", ""));
  // The server's clock moved on while the screen asked: either second gives the text.
  const std::string shown = game->BoardText("Content/Header/EndsIn");
  const std::string early = FirstCountdownText(nextReset - before), late = FirstCountdownText(nextReset - after);
  EXPECT_TRUE(shown == early || shown == late) << shown << " is neither " << early << " nor " << late;
}

INSTANTIATE_TEST_SUITE_P(Backend, LeaderboardScreenTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         StoreKindName);

}  // namespace
}  // namespace e2e
