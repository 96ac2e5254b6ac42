// The monthly leaderboard: opening only when online and logged in, the podium,
// the list and the own rank from the service's answers, the countdown to the
// reset, the league box, answers that come too late, and a clean layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/AvatarProfileSystem.h"
#include "common/BackendManager.h"
#include "common/RecordingAudioOutput.h"
#include "common/ScriptedBackendClient.h"
#include "common/TrophySystem.h"
#include "engine/Image.h"
#include "engine/TextLabel.h"
#include "engine/testing/EngineTest.h"
#include "menu/AppServices.h"
#include "menu/LeaderboardUiManager.h"
#include "menu/RotateInZAxis.h"
#include "menu/ToastNotification.h"

namespace Mainmenu::testing {
namespace {

using Common::BackendOperation;
using Answer = Common::ScriptedBackendClient::Answer;

// 2026-03-10 00:00:00 UTC.
constexpr std::int64_t kMarchTenth = 1773100800000;
// These are in seconds, while the service's times are in milliseconds, so sums that mix the two
// multiply by 1000.
constexpr std::int64_t kDay = 86400, kHour = 3600;

// Builds a scene of just the leaderboard and the toast, on the app's real services with a scripted
// service behind them. Tests put players and statistics on the server, open the screen and compare
// its labels with what was stored. The client can hold or fail a chosen answer, which lets a test
// place its arrival before or after a close.
class LeaderboardTest : public engine::testing::EngineTest {
 protected:
  static constexpr const char* kScreen = "Scene/Mainmenu/Leaderboard/";

  LeaderboardTest() {
    server->SetTimeUtcMilliseconds(kMarchTenth);
    server->SetNextResetUtcMilliseconds(kMarchTenth + 20 * kDay * 1000);
    auto scripted = std::make_unique<Common::ScriptedBackendClient>(engine, server);
    // The pointers to the client and the audio output are taken before ownership moves into the
    // services, because the fixture goes on scripting and reading both afterwards.
    client = scripted.get();
    auto recording = std::make_unique<Common::RecordingAudioOutput>();
    output = recording.get();
    AddAppServices(engine, DeviceServices(engine, std::move(scripted), std::move(recording)));
    engine.scenes.Register("Mainmenu", [this](engine::Scene& scene) {
      board = &AddLeaderboard(scene, scene.Root());
      AddToastNotification(scene, scene.Root());
    });
    engine.scenes.LoadNow("Mainmenu");
    Advance(1);  // the start-up login and the first-login updates are answered
    // Removes the sounds of the start-up, so the lists compared in the tests hold only what
    // opening, tapping and closing caused.
    output->Clear();
  }

  // The player's own account on the service.
  std::string Me() { return client->Player()->playerId; }
  // Puts players on the current league's leaderboard, the first one highest.
  void AddPlayers(const std::vector<std::optional<std::string>>& names, const std::string& league = "BronzeOne") {
    for (const auto& name : names) {
      // The counter runs on over several calls and over leagues, so scores fall in the order of
      // adding: the first player gets 100000, the second 99999. Avatars repeat after 16 players.
      const int n = playersAdded++;
      const std::string id = server->AddPlayer(name, {Common::BackendManager::AvatarAddress(n % 16)});
      server->SetStatistic(id, league, 100000 - n);
    }
  }
  // Opens the screen and lets every answer arrive and the fade end.
  void Open() {
    board->ShowLeaderboard();
    // Long enough for the service's answers and the fade. Tests that look at a half-finished fade
    // call the board directly and advance in smaller steps.
    Advance(0.6);
  }
  void Close() {
    board->HideLeaderboard();
    Advance(0.6);
  }
  engine::Node& At(const std::string& path) {
    // A missing node fails the test with its path, and the canvas stands in for it so that the
    // remaining checks can run without a null pointer.
    engine::Node* node = engine.ui.Find(kScreen + path);
    EXPECT_NE(node, nullptr) << path;
    return node ? *node : engine.ui.Canvas();
  }
  engine::Node& Screen() { return *engine.ui.Find("Scene/Mainmenu/Leaderboard"); }
  std::string Text(const std::string& path) { return At(path).GetText()->Text(); }
  std::string Picture(const std::string& path) { return At(path).GetImage()->Picture(); }
  std::string PodiumName(int place) { return Text("Content/Podium/Place" + std::to_string(place) + "/Name"); }
  std::string Timer() { return Text("Content/Header/EndsIn"); }
  std::string ToastText() { return engine.ui.Find("Scene/Mainmenu/Toast/Text")->GetText()->Text(); }
  engine::Node& Rows() { return At("Content/Board/List/Rows"); }
  bool Shown() { return At("Content").ActiveSelf(); }
  std::vector<std::string> TakeSounds() {
    auto sounds = output->ClipsPlayed();
    output->Clear();
    return sounds;
  }
  // Countdown steps run since the log was last cleared (each step logs two "S" lines).
  std::size_t CountdownLines() {
    return static_cast<std::size_t>(std::count_if(engine.log.Lines().begin(), engine.log.Lines().end(), [](const auto& l) {
      // Asking for a digit or a minus sign after the S keeps other log lines that begin with S out
      // of the count. The cast is needed because isdigit is undefined for negative char values.
      return l.text.size() > 1 && l.text[0] == 'S' && (std::isdigit(static_cast<unsigned char>(l.text[1])) || l.text[1] == '-');
    }));
  }

  std::shared_ptr<Common::ScriptedBackendServer> server = std::make_shared<Common::ScriptedBackendServer>();
  Common::ScriptedBackendClient* client = nullptr;
  Common::RecordingAudioOutput* output = nullptr;
  LeaderboardUiManager* board = nullptr;
  int playersAdded = 0;
};

TEST_F(LeaderboardTest, WithoutNetworkOrLoginTheScreenStaysClosedAndSaysWhy) {
  struct Case {
    bool reachable;
    bool loggedIn;
    const char* toast;
    std::size_t loginsSent;
  };
  // The network is checked before the login: offline, the player gets the connection message and
  // no login is tried, whatever the login state. Online but logged out, one new login is sent and
  // the screen stays closed.
  const Case cases[] = {
      {false, true, "No internet connection. Try again later.", 0},
      {false, false, "No internet connection. Try again later.", 0},
      {true, false, "Error getting leaderboard. Try again later.", 1},
  };
  for (const auto& c : cases) {
    engine.network.SetReachability(c.reachable ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                               : engine::NetworkReachability::NotReachable);
    client->SetLoggedIn(c.loggedIn);
    client->ScriptNext(BackendOperation::Login, {Answer::Hold});
    // The start-up has already sent logins, so the test compares the growth of the count and not
    // the count itself.
    const std::size_t logins = client->Count(BackendOperation::Login);
    board->ShowLeaderboard();
    Advance(1.5);
    EXPECT_EQ(ToastText(), c.toast);
    EXPECT_EQ(client->Count(BackendOperation::Login) - logins, c.loginsSent) << c.toast;
    EXPECT_EQ(client->Count(BackendOperation::GetLeaderboard), 0u);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(board->IsOpen());
    EXPECT_FALSE(RotateInZAxis::DoRotate);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"Click"});
    client->Release(BackendOperation::Login, Answer::Fail);
  }
}

TEST_F(LeaderboardTest, AFailedReadTellsThePlayerAndCloses) {
  // The failure comes 0.25 s after the request, so the screen is already open when it arrives and
  // has to be closed again, which accounts for the second click.
  client->ScriptNext(BackendOperation::GetLeaderboard, {Answer::Fail, 0.25, {Common::BackendErrorCode::ServerError, "board is down"}});
  board->ShowLeaderboard();
  EXPECT_TRUE(Shown());
  Advance(1);
  EXPECT_EQ(ToastText(), "Check your internet connection.");
  EXPECT_TRUE(engine.log.Mentions("board is down"));
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(board->IsOpen());
  EXPECT_FALSE(RotateInZAxis::DoRotate);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click", "Click"})) << "opening and the close";
}

TEST_F(LeaderboardTest, ThirtyPlacesFillThePodiumAndTwentySevenRowsRankedFourToThirty) {
  std::vector<std::optional<std::string>> names;
  // Five players more than the 30 asked for, so the test also shows that nobody beyond place 30
  // gets a row.
  for (int i = 0; i < 35; ++i) names.push_back("Player" + std::to_string(i));
  AddPlayers(names);
  Open();
  const auto sent = client->Sent<Common::LeaderboardRequest>();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].statisticName, "BronzeOne");
  EXPECT_EQ(sent[0].startPosition, 0);
  EXPECT_EQ(sent[0].maxResultsCount, 30);
  EXPECT_TRUE(sent[0].showDisplayName && sent[0].showContactEmailAddresses);
  const auto around = client->Sent<Common::LeaderboardAroundPlayerRequest>();
  ASSERT_EQ(around.size(), 1u);
  EXPECT_EQ(around[0].maxResultsCount, 1);
  EXPECT_TRUE(around[0].showContactEmailAddresses);

  for (int place = 1; place <= 3; ++place) {
    const std::string at = "Content/Podium/Place" + std::to_string(place);
    EXPECT_EQ(Text(at + "/Name"), "Player" + std::to_string(place - 1));
    EXPECT_EQ(Text(at + "/Amount/Value"), std::to_string(100000 - (place - 1)));
    EXPECT_EQ(Picture(at + "/Avatar/Picture"), "avatar/" + std::to_string(place - 1));
  }
  ASSERT_EQ(Rows().ChildCount(), 27u);
  ASSERT_EQ(board->Rows().size(), 27u);
  // Row 0 follows the three podium places: rank 4, Player3, 99997. The last row, i = 26, has rank
  // 30, Player29 and 99971.
  for (std::size_t i = 0; i < 27; ++i) {
    const engine::Node& row = Rows().Child(i);
    EXPECT_EQ(row.Find("Rank")->GetText()->Text(), std::to_string(i + 4));
    EXPECT_EQ(row.Find("Name")->GetText()->Text(), "Player" + std::to_string(i + 3));
    EXPECT_EQ(row.Find("Amount")->GetText()->Text(), std::to_string(100000 - static_cast<int>(i) - 3));
  }
  EXPECT_FALSE(At("Content/Board/RowTemplate").ActiveSelf()) << "the template stays hidden";

  // Every row can be scrolled into the viewport.
  engine::ScrollView& scroll = *At("Content/Board/List").GetScrollView();
  EXPECT_GE(scroll.ContentHeight(), 27 * LeaderboardUiManager::kRowStep);
  scroll.SetScrollOffset(scroll.MaxScrollOffset());
  engine::Node& last = Rows().Child(26);
  // Canvas y grows upwards, so the bottom edge is the centre minus half the height. The half unit
  // allowed below absorbs float rounding.
  const float viewportBottom = engine::UiTree::CentreOf(At("Content/Board/List")).y - scroll.GetNode().Size().y / 2;
  const float lastBottom = engine::UiTree::CentreOf(last).y - last.Size().y / 2;
  EXPECT_GE(lastBottom, viewportBottom - 0.5f) << "the last row comes fully into view";
}

TEST_F(LeaderboardTest, PlacesNobodyHoldsStandEmptyAndAnEmptyBoardSaysSo) {
  AddPlayers({"Alice", "Bob", "Carol"});
  // Both leagues are filled before the first opening, so the change seen later comes from the
  // player's league alone.
  AddPlayers({"Dave", "Erin"}, "BronzeTwo");
  Open();
  Close();
  EXPECT_EQ(Rows().ChildCount(), 0u);

  EXPECT_FALSE(At("Content/Board/Empty").ActiveSelf());
  // The 50 trophies move the player up, and the next opening asks for another statistic. Its two
  // players leave place 3 free, which must be emptied because Carol stood there in the opening
  // before.
  Common::TrophySystem::instance->AddTrophy(50, true);  // league 1, two places
  Open();
  EXPECT_EQ(PodiumName(1), "Dave");
  EXPECT_EQ(PodiumName(2), "Erin");
  EXPECT_EQ(PodiumName(3), "") << "not Carol of another league";
  EXPECT_FALSE(At("Content/Podium/Place3/Avatar/Picture").ActiveSelf()) << "an empty frame";
  EXPECT_FALSE(At("Content/Podium/Place3/Amount").ActiveSelf());
  EXPECT_TRUE(At("Content/Podium/Place2/Avatar/Picture").ActiveSelf());
  EXPECT_FALSE(At("Content/Board/Empty").ActiveSelf());
  EXPECT_EQ(Rows().ChildCount(), 0u);
  Close();

  // With 100 trophies in all, the player reaches a league without entries, and all three places
  // have to be cleared of the names just shown.
  Common::TrophySystem::instance->AddTrophy(50, true);  // league 2, nobody yet
  Open();
  for (int place = 1; place <= 3; ++place) {
    EXPECT_EQ(PodiumName(place), "");
    EXPECT_FALSE(At("Content/Podium/Place" + std::to_string(place) + "/Avatar/Picture").ActiveSelf());
  }
  EXPECT_TRUE(At("Content/Board/Empty").ActiveSelf());
  EXPECT_EQ(Text("Content/Board/Empty/Title"), "No winners yet this month");
  EXPECT_EQ(Rows().ChildCount(), 0u);
  // The reset is exactly 20 days off, and the first step takes 30 s away before anything is shown,
  // which leaves 19 days and 23 hours in whole units.
  EXPECT_EQ(Timer(), "Ends In : 19 Days 23 Hours") << "an empty board still counts down";
}

TEST_F(LeaderboardTest, NamesShowTheirFirstWordCapitalised) {
  struct Case {
    std::optional<std::string> displayName;
    const char* shown;
  };
  // A name is cut at its first space, so one that begins with a space has an empty first word and
  // shows a single blank, as an empty or absent name does.
  const Case cases[] = {{"lucky star", "Lucky"}, {"Bob", "Bob"}, {"", " "}, {std::nullopt, " "},
                        {" leading space", " "}, {"zoe", "Zoe"}};
  std::vector<std::optional<std::string>> names;
  for (const auto& c : cases) names.push_back(c.displayName);
  AddPlayers(names);
  Open();
  // Scores fall in the order of the cases, so case i holds place i + 1: the first three stand on
  // the podium and case 3 is row 0 of the list.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string shown = i < 3 ? PodiumName(static_cast<int>(i) + 1)
                                    : Rows().Child(i - 3).Find("Name")->GetText()->Text();
    EXPECT_EQ(shown, cases[i].shown) << cases[i].displayName.value_or("(absent)");
  }
}

TEST_F(LeaderboardTest, AvatarsComeFromTheFirstContactAddress) {
  using Addresses = std::vector<std::optional<std::string>>;
  struct Case {
    Addresses addresses;
    const char* picture;
  };
  // The number before the bar picks the picture, and an address without a bar is read as a whole.
  // Valid numbers run from 0 to 15; anything else, such as 16, -1 or a letter, falls back to
  // avatar 3. An absent first address also gives 3, although the second one holds a 5.
  const Case cases[] = {
      {{"12|@avatar.callbreak.invalid"}, "avatar/12"},
      {{"x|@avatar.callbreak.invalid"}, "avatar/3"},
      {{}, "avatar/3"},
      {{"16|@avatar.callbreak.invalid"}, "avatar/3"},
      {{"-1|@avatar.callbreak.invalid"}, "avatar/3"},
      {{""}, "avatar/3"},
      {{std::nullopt, "5|@x"}, "avatar/3"},
      {{"7"}, "avatar/7"},
      {{"15|@a", "2|@b"}, "avatar/15"},
  };
  int value = 900;
  // The falling values, 900, 899 and so on, keep the entries in the order of the cases so that
  // they can be matched by index.
  for (const auto& c : cases) server->SetStatistic(server->AddPlayer("P", c.addresses), "BronzeOne", value--);
  Open();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const engine::Node& picture = i < 3 ? At("Content/Podium/Place" + std::to_string(i + 1) + "/Avatar/Picture")
                                        : *Rows().Child(i - 3).Find("Avatar/Picture");
    EXPECT_EQ(picture.GetImage()->Picture(), cases[i].picture) << "entry " << i;
  }
}

TEST_F(LeaderboardTest, TheOwnRowShowsRankAndAmountOnlyOnceCoinsWereWon) {
  AddPlayers({"Alice", "Bob"});
  struct Case {
    int value;
    const char* rank;
    const char* amount;
  };
  // A value of 0 counts as not ranked, even though the service lists the player. The other two
  // players hold 100000 and 99999, so 500 comes third and 200000 first.
  const Case cases[] = {{0, "Your Rank : --", "-----"}, {500, "Your Rank : 3", "500"}, {200000, "Your Rank : 1", "200000"}};
  for (const auto& c : cases) {
    server->SetStatistic(Me(), "BronzeOne", c.value);
    Open();
    EXPECT_EQ(Text("Content/Board/Me/Rank"), c.rank);
    EXPECT_EQ(Text("Content/Board/Me/Amount"), c.amount);
    EXPECT_EQ(Picture("Content/Board/Me/Avatar/Picture"), "avatar/3") << "the first login published avatar 3";
    Close();
  }
  // The own picture is read from the service's answer at each opening, so a changed address shows
  // at the next one.
  server->UpdateContactEmail(Me(), {Common::BackendManager::AvatarAddress(12)});
  Open();
  EXPECT_EQ(Picture("Content/Board/Me/Avatar/Picture"), "avatar/12");
}

TEST_F(LeaderboardTest, TheCountdownDropsThirtySecondsAtEveryStep) {
  struct Case {
    const char* what;
    std::int64_t now;
    std::optional<std::int64_t> remainingSeconds;  // none: the service gives no reset
    const char* first;
    const char* thirtySecondsLater;
  };
  // Each step takes 30 s off before it shows the time. An hour and 30 s first reads 1 hour 0
  // minutes, and one step later 59 min 30 s reads 59 minutes. A remainder below zero is shown as
  // zero. Without a reset from the service, the start of the next month in UTC is used, over a
  // year's end and a leap day too.
  const Case cases[] = {
      {"a day, an hour and 61 s", kMarchTenth, kDay + kHour + 61, "Ends In : 1 Days 1 Hours", "Ends In : 1 Days 1 Hours"},
      {"an hour and 30 s", kMarchTenth, kHour + 30, "Ends In : 1 Hours 0 Mins", "Ends In : 0 Hours 59 Mins"},
      {"10 s", kMarchTenth, 10, "Ends In : 0 Hours 0 Mins", "Ends In : 0 Hours 0 Mins"},
      {"a reset passed", kMarchTenth, -5000, "Ends In : 0 Hours 0 Mins", "Ends In : 0 Hours 0 Mins"},
      // 2026-03-31 23:00 UTC: one hour to April.
      {"no reset, end of March", 1774998000000, std::nullopt, "Ends In : 0 Hours 59 Mins", "Ends In : 0 Hours 59 Mins"},
      // 2026-12-15 00:00 UTC: seventeen days to January 2027.
      {"no reset, mid December", 1797292800000, std::nullopt, "Ends In : 16 Days 23 Hours", "Ends In : 16 Days 23 Hours"},
      // 2028-02-29 12:00 UTC: half a day to March.
      {"no reset, leap day", 1835438400000, std::nullopt, "Ends In : 11 Hours 59 Mins", "Ends In : 11 Hours 59 Mins"},
  };
  for (const auto& c : cases) {
    server->SetTimeUtcMilliseconds(c.now);
    // The reset is given as a point in time, so the remaining seconds are added to the service's
    // own clock and not to the device's.
    server->SetNextResetUtcMilliseconds(c.remainingSeconds
                                            ? std::optional<std::int64_t>(c.now + *c.remainingSeconds * 1000)
                                            : std::nullopt);
    Open();
    EXPECT_EQ(Timer(), c.first) << c.what;
    Advance(30);
    EXPECT_EQ(Timer(), c.thirtySecondsLater) << c.what;
    Close();
  }
}

TEST_F(LeaderboardTest, AnswersArrivingAfterTheCloseChangeNothing) {
  AddPlayers({"Alice", "Bob", "Carol", "Dave", "Erin"});
  server->SetStatistic(Me(), "BronzeOne", 50);
  for (auto operation : {BackendOperation::GetLeaderboard, BackendOperation::GetLeaderboardAroundPlayer})
    client->ScriptNext(operation, {Answer::Hold});
  Open();
  Close();
  // Both answers succeed with real entries, so a board that did not check whether it is still open
  // would fill its rows and the podium here.
  ASSERT_TRUE(client->Release(BackendOperation::GetLeaderboard, Answer::Succeed));
  ASSERT_TRUE(client->Release(BackendOperation::GetLeaderboardAroundPlayer, Answer::Succeed));
  Advance(1);
  EXPECT_EQ(Rows().ChildCount(), 0u);
  EXPECT_EQ(PodiumName(1), "");
  EXPECT_EQ(Text("Content/Board/Me/Rank"), "Your Rank : --");
  // The time is asked for once a listing has been accepted, so a count of 0 shows that the late
  // listing was dropped before that step.
  EXPECT_EQ(client->Count(BackendOperation::GetServerTime), 0u) << "a dropped listing asks for no time";
  EXPECT_TRUE(engine.log.Mentions("dropped"));

  // A server time that arrives after the close starts no countdown.
  client->ScriptNext(BackendOperation::GetServerTime, {Answer::Hold});
  Open();
  // The listing has arrived but the time is still held, so this is the text from before any
  // countdown step, and it must survive the late answer.
  const std::string timer = Timer();
  Close();
  engine.log.Clear();
  ASSERT_TRUE(client->Release(BackendOperation::GetServerTime, Answer::Succeed));
  // 61 s is enough for two steps of 30 s, so a countdown started by mistake would show in the log.
  Advance(61);
  EXPECT_EQ(Timer(), timer);
  EXPECT_EQ(CountdownLines(), 0u);
}

TEST_F(LeaderboardTest, AnAnswerOfAnEarlierOpeningIsNotAddedToANewerOne) {
  AddPlayers({"Alice", "Bob", "Carol", "Dave", "Erin"});
  // Only the first request is held. The second opening gets its answer at once, and the older one
  // arrives while the screen is open again, so a check for an open screen alone would not keep it
  // out.
  client->ScriptNext(BackendOperation::GetLeaderboard, {Answer::Hold});
  Open();
  Close();
  Open();
  // Five players less the three on the podium. If the old answer were added as well, there would
  // be four rows.
  EXPECT_EQ(Rows().ChildCount(), 2u);
  ASSERT_TRUE(client->Release(BackendOperation::GetLeaderboard, Answer::Succeed));
  Advance(1);
  EXPECT_EQ(Rows().ChildCount(), 2u) << "Dave and Erin once";
  // Opening again while open starts afresh too.
  board->ShowLeaderboard();
  Advance(0.6);
  EXPECT_EQ(Rows().ChildCount(), 2u);
}

TEST_F(LeaderboardTest, EachOpeningRunsOneCountdownAndClosingStopsIt) {
  Open();
  Close();
  server->SetNextResetUtcMilliseconds(kMarchTenth + (kHour + 30) * 1000);
  Open();
  Open();  // again while open, as a second tap would
  engine.log.Clear();
  Advance(90);
  // 90 s hold three steps of two log lines each, so 6 lines. A countdown left over from one of the
  // earlier openings would double them.
  EXPECT_EQ(CountdownLines(), 3u * 2) << "three steps of one countdown";
  // Opening takes the first 30 s off the hour and 30 s and shows one hour. Three more steps leave
  // 58 min 30 s, shown as 58 minutes.
  EXPECT_EQ(Timer(), "Ends In : 0 Hours 58 Mins");
  // One request for each of the three openings; the steps themselves count down locally and ask
  // the service nothing.
  EXPECT_EQ(client->Count(BackendOperation::GetServerTime), 3u);
  Close();
  engine.log.Clear();
  Advance(90);
  EXPECT_EQ(CountdownLines(), 0u);
}

// Closing works in two stages. The flag that turns the rays drops at once, while the rows and the
// content stay until the fade has ended, because removing them earlier would empty the list before
// the player's eyes.
TEST_F(LeaderboardTest, ClosingStopsTheTurningAtOnceAndRemovesTheRowsAfterTheFade) {
  AddPlayers({"Alice", "Bob", "Carol", "Dave", "Erin", "Finn"});
  board->ShowLeaderboard();
  EXPECT_TRUE(RotateInZAxis::DoRotate);
  Advance(0.25);
  EXPECT_GT(Screen().GetFadeGroup()->Alpha(), 0);
  EXPECT_LT(Screen().GetFadeGroup()->Alpha(), 1);
  Advance(0.5);
  EXPECT_FLOAT_EQ(Screen().GetFadeGroup()->Alpha(), 1);
  const float turned = At("Content/Podium/Rays").Rotation();
  Advance(1);
  EXPECT_NE(At("Content/Podium/Rays").Rotation(), turned) << "the rays turn while open";
  ASSERT_EQ(Rows().ChildCount(), 3u);

  ASSERT_TRUE(Tap(std::string(kScreen) + "Content/Header/Close"));
  // The flag is static and so shared beyond this screen's own object, which is why the tests check
  // that every way of closing clears it.
  EXPECT_FALSE(RotateInZAxis::DoRotate);
  Advance(0.25);
  EXPECT_EQ(Rows().ChildCount(), 3u) << "the rows fade out with the screen";
  EXPECT_TRUE(Shown());
  Advance(0.3);
  EXPECT_EQ(Rows().ChildCount(), 0u);
  // The board's own record of its rows must be emptied together with the nodes, or the next
  // opening would start from rows that are gone.
  EXPECT_TRUE(board->Rows().empty());
  EXPECT_FALSE(Shown());
  EXPECT_FLOAT_EQ(Screen().GetFadeGroup()->Alpha(), 0);
  const float stopped = At("Content/Podium/Rays").Rotation();
  Advance(1);
  EXPECT_EQ(At("Content/Podium/Rays").Rotation(), stopped);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click", "Click"}));
}

TEST_F(LeaderboardTest, TheLeagueBoxShowsTheCurrentAndTheNextLeague) {
  struct Case {
    int trophies;
    int league;
    const char* current;
    const char* next;  // nullptr in the last league
    const char* gift;
  };
  const Case cases[] = {{0, 0, "Bronze 1", "Bronze 2", "2000"},
                        {150, 3, "Silver 1", "Silver 2", "5000"},
                        {9999, 11, "Master 3", "Legendary", "50000"},
                        {10000, 12, "Legendary", nullptr, nullptr}};
  for (const auto& c : cases) {
    // AddTrophy takes a change, so the difference to the present count is added to reach an exact
    // number: from 150 to 9999 that is 9849, and 1 more reaches the last league.
    Common::TrophySystem::instance->AddTrophy(c.trophies - Common::TrophySystem::instance->GetCurrentTrophy(), true);
    Open();
    for (int k = 0; k < 13; ++k) {
      EXPECT_EQ(At("Content/Header/Badges/" + std::to_string(k)).ActiveSelf(), k == c.league) << c.current << " " << k;
      // The badges for the next league are indexed by the current one: in league 3 it is badge 3
      // that shows, and it carries the picture of league 4. In the last league none of them shows.
      EXPECT_EQ(At("Content/LeagueInfo/Body/Next/Badges/" + std::to_string(k)).ActiveSelf(), c.next && k == c.league);
    }
    EXPECT_EQ(Picture("Content/Header/Badges/" + std::to_string(c.league)), "league/" + std::to_string(c.league));
    EXPECT_FALSE(At("Content/LeagueInfo").ActiveSelf());
    // Drops the click of the opening, so the two sounds compared below are the info button and the
    // box's close button.
    TakeSounds();
    ASSERT_TRUE(Tap(std::string(kScreen) + "Content/Header/Info"));
    EXPECT_TRUE(At("Content/LeagueInfo").ActiveSelf());
    EXPECT_EQ(Text("Content/LeagueInfo/Body/CurrentName"), c.current);
    EXPECT_EQ(At("Content/LeagueInfo/Body/Next").ActiveSelf(), c.next != nullptr);
    if (c.next) {
      EXPECT_EQ(Picture("Content/LeagueInfo/Body/Next/Badges/" + std::to_string(c.league)),
                "league/" + std::to_string(c.league + 1));
      EXPECT_EQ(Text("Content/LeagueInfo/Body/Next/Name"), c.next);
      EXPECT_EQ(Text("Content/LeagueInfo/Body/Next/Gift/Value"), c.gift);
    }
    ASSERT_TRUE(Tap(std::string(kScreen) + "Content/LeagueInfo/Body/Close"));
    EXPECT_FALSE(At("Content/LeagueInfo").ActiveSelf());
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click", "Click"}));
    Close();
  }
}

TEST_F(LeaderboardTest, AnEntryWithABadPositionIsRankedByItsPlaceInTheAnswer) {
  EXPECT_EQ(board->GettingImageFromEmail("12|@avatar.callbreak.invalid"), "avatar/12");
  // The result is handed straight to the board below, and the screen has to be open first because
  // a closed one drops listings.
  Open();
  Common::LeaderboardResult result;
  // The fifth entry carries position -7. Its index in the answer is 4, so it is ranked 5 and
  // becomes the second row after the three podium places.
  for (int i = 0; i < 5; ++i) result.entries.push_back({"Player", i == 4 ? -7 : i, 10 - i, {}});
  board->OnGetLeaderboardDynamic(result);
  ASSERT_EQ(Rows().ChildCount(), 2u);
  EXPECT_EQ(Rows().Child(1).Find("Rank")->GetText()->Text(), "5");
  EXPECT_TRUE(engine.log.Mentions("-7"));
}

// The rectangle of a node on the canvas (nodes here are not turned).
struct Rect {
  float left, bottom, right, top;
};
// Takes two opposite corners relative to the pivot, so a node 100 wide with its pivot at 0.5 runs
// from -50 to 50 before the transform. Taking the minimum and maximum keeps the edges in order if
// a scale is negative. Two corners are not enough for a turned node.
Rect RectOf(const engine::Node& node) {
  const engine::Affine world = node.WorldTransform();
  const engine::Vec2 size = node.Size(), pivot = node.Pivot();
  const engine::Vec2 a = world.Apply({-pivot.x * size.x, -pivot.y * size.y});
  const engine::Vec2 b = world.Apply({(1 - pivot.x) * size.x, (1 - pivot.y) * size.y});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
// The tolerance works in favour of passing in both checks: a child may stick out by half a unit,
// and siblings that touch or overlap by less than half a unit do not count as overlapping.
constexpr float kSlack = 0.5f;
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left - kSlack && inner.right <= outer.right + kSlack &&
         inner.bottom >= outer.bottom - kSlack && inner.top <= outer.top + kSlack;
}
bool Overlap(const Rect& a, const Rect& b) {
  return a.left < b.right - kSlack && b.left < a.right - kSlack && a.bottom < b.top - kSlack && b.bottom < a.top - kSlack;
}
// A layer that covers its whole parent (a backdrop, a dimming box) lies under or over everything by design.
bool IsLayer(const engine::Node& node) {
  return node.Parent() && node.Size() == node.Parent()->Size() && node.AnchoredPosition() == engine::Vec2{};
}

// Checks a subtree: children inside their parent (a scroll view's content may
// overhang), siblings apart, texts inside their boxes. The turning rays are decoration.
void ExpectTidy(const engine::Node& node) {
  if (const engine::TextLabel* text = node.GetText()) {
    // Estimates the width without font metrics: 10 characters at size 30 come to 180, or 186 in
    // bold. The length is in bytes, so text beyond ASCII is judged wider than it is.
    const float width = static_cast<float>(text->Text().size()) * text->FontSize() * (text->Bold() ? 0.62f : 0.6f);
    EXPECT_LE(width, node.Size().x) << node.Path() << " \"" << text->Text() << "\"";
    EXPECT_LE(text->FontSize() * 1.2f, node.Size().y) << node.Path();
  }
  std::vector<const engine::Node*> parts;
  for (std::size_t i = 0; i < node.ChildCount(); ++i) {
    const engine::Node& child = node.Child(i);
    // A hidden child is left out with its whole subtree, so a box such as the league info is
    // checked only when a test has opened it.
    if (!child.ActiveSelf()) continue;
    // The recursion comes before the exemption below: a full-size layer is not compared with its
    // siblings, but its own contents are still checked.
    ExpectTidy(child);
    if (IsLayer(child) || child.Name() == "Rays") continue;
    if (!node.GetScrollView()) {
      EXPECT_TRUE(Inside(RectOf(child), RectOf(node))) << child.Path();
    }
    // Each child is compared with the siblings collected before it and added afterwards, so each
    // pair is checked once and no child is compared with itself.
    for (const engine::Node* other : parts)
      EXPECT_FALSE(Overlap(RectOf(child), RectOf(*other))) << child.Path() << " overlaps " << other->Path();
    parts.push_back(&child);
  }
}

TEST_F(LeaderboardTest, TheScreenIsTidyWithAFullListAndTheLeagueBoxOpen) {
  std::vector<std::optional<std::string>> names;
  for (int i = 0; i < 30; ++i) names.push_back("Player" + std::to_string(i));
  AddPlayers(names);
  // With 30 others far above 500, the own row shows a two-digit rank along with an amount, so its
  // labels are measured with real figures in them.
  server->SetStatistic(Me(), "BronzeOne", 500);
  Open();
  for (const char* button : {"Content/Header/Close", "Content/Header/Info"})
    EXPECT_TRUE(engine.ui.TapPointOf(At(button)).has_value()) << button;
  ExpectTidy(At("Content"));
  ASSERT_TRUE(Tap(std::string(kScreen) + "Content/Header/Info"));
  EXPECT_TRUE(engine.ui.TapPointOf(At("Content/LeagueInfo/Body/Close")).has_value());
  // The close button has no point left to tap while the box is open, so a tap meant for the box
  // cannot close the screen behind it.
  EXPECT_FALSE(engine.ui.TapPointOf(At("Content/Header/Close")).has_value()) << "the league box covers the screen";
  ExpectTidy(At("Content/LeagueInfo"));
  // The sunburst is round: however it has turned, it stays within the circle its picture spans.
  const engine::Vec2 centre = engine::UiTree::CentreOf(At("Content/Podium/Rays"));
  // The rays are skipped by the layout check because their rectangle changes as they turn. Half
  // the width is the radius of the circle they stay in at any angle, and the square round that
  // circle must fit in the podium.
  const float radius = At("Content/Podium/Rays").Size().x / 2;
  EXPECT_TRUE(Inside({centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius},
                     RectOf(At("Content/Podium"))));
}

TEST_F(LeaderboardTest, TheBackKeyClosesTheLeagueBoxThenTheScreen) {
  AddPlayers({"Asha"});
  Open();
  ASSERT_TRUE(Tap(std::string(kScreen) + "Content/Header/Info"));
  ASSERT_TRUE(At("Content/LeagueInfo").ActiveSelf());
  // The back key closes the innermost layer first. The box goes at once, without a fade, while the
  // second press starts the screen's fade and needs time to finish before the content is hidden.
  engine.input.PressBack();
  EXPECT_FALSE(At("Content/LeagueInfo").ActiveSelf());
  EXPECT_TRUE(Shown()) << "the screen stays";
  engine.input.PressBack();
  Advance(0.6);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(RotateInZAxis::DoRotate);
}

}  // namespace
}  // namespace Mainmenu::testing
