// The saved Call Bridge game: its five keys through a game's life, the resume
// offer, what a resume restores (totals, the scoreboard's deal count, the round
// driver's counters and with them the advertisement pacing), the new game on
// the offer, leaving in the middle of a deal, and another table profile.

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "table/tests/ScoreTableTest.h"

namespace table::testing {
namespace {

const char* const kScoreKeys[] = {"P1CBDScore", "P2CBDScore", "P3CBDScore", "P4CBDScore"};
constexpr const char* kRoundKey = "CBDRoundNoKey";

class SavedGame : public ScoreTableTest<CallBridgeRules> {
 protected:
  // The store as a previous visit to the table left it.
  void Seed(const std::array<int, 4>& totals, int dealCounter) {
    for (std::size_t i = 0; i < 4; ++i) engine.Store().SetInt(kScoreKeys[i], totals[i]);
    engine.Store().SetInt(kRoundKey, dealCounter);
  }
  // How many of the five keys are stored.
  int KeysStored() {
    int n = engine.Store().HasKey(kRoundKey) ? 1 : 0;
    for (const char* key : kScoreKeys) n += engine.Store().HasKey(key) ? 1 : 0;
    return n;
  }
  std::array<int, 4> StoredTotals() {
    std::array<int, 4> totals{};
    for (std::size_t i = 0; i < 4; ++i) totals[i] = engine.Store().GetInt(kScoreKeys[i], -999);
    return totals;
  }
  int StoredCounter() { return engine.Store().GetInt(kRoundKey, -999); }
  bool OfferShown() const {
    return Shown("EntryPanel/Body/Resume") && !Shown("EntryPanel/Background") && !Shown("EntryPanel/Body/Content");
  }
  bool OrdinaryPanelShown() const {
    return !Shown("EntryPanel/Body/Resume") && Shown("EntryPanel/Background") && Shown("EntryPanel/Body/Content");
  }
  // Whether an interstitial advertisement is on screen.
  bool AdShowing() {
    engine::Node& overlay = engine.ui.OverlayLayer();
    for (std::size_t i = 0; i < overlay.ChildCount(); ++i)
      if (overlay.Child(i).Name() == "Interstitial" && overlay.Child(i).ActiveSelf()) return true;
    return false;
  }
  // Waits for the table to be uncovered, then taps a button of the resume offer.
  void TapOffer(const std::string& button) {
    Advance(1);
    ASSERT_TRUE(Tap(Path("EntryPanel/Body/Resume/Box/" + button)));
  }
};

TEST_F(SavedGame, IsWrittenAfterEveryDealAndGoneWhenTheGameEnds) {
  OpenTable();
  EXPECT_EQ(KeysStored(), 0);
  StartFirstDeal();
  for (int deals = 1;; ++deals) {
    SCOPED_TRACE(::testing::Message() << "after deal " << deals);
    ASSERT_TRUE(PlayDeals(deals));
    if (TheBoard().AwaitingNewGame()) {
      EXPECT_EQ(KeysStored(), 0) << "a finished game leaves no saved game";
      break;
    }
    ASSERT_EQ(KeysStored(), 5);
    EXPECT_EQ(StoredTotals(), TheScore().playerTotalScores);
    EXPECT_EQ(StoredCounter(), deals - 1);
    ASSERT_LT(deals, 60);
  }
}

TEST_F(SavedGame, TheLastDealSavesAndTheGameOverDeletesWinOrLose) {
  struct Case {
    const char* what;
    std::array<int, 4> before;
    std::array<int, 4> bids;
    std::array<int, 4> tricks;
    int keys;
  };
  const Case cases[] = {
      {"not over", {20, 5, 5, 5}, {3, 3, 3, 4}, {3, 3, 3, 4}, 5},
      {"won", {27, 5, 5, 5}, {3, 3, 3, 4}, {3, 3, 3, 4}, 0},
      {"lost", {5, 27, 5, 5}, {3, 3, 3, 4}, {3, 3, 3, 4}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenTable();
    TheBoard().AllCardPlayCount = 2;
    EndDealWith(c.before, c.bids, c.tricks);
    EXPECT_EQ(KeysStored(), c.keys);
    if (c.keys == 5) {
      EXPECT_EQ(StoredTotals(), (std::array<int, 4>{23, 8, 8, 9}));
      EXPECT_EQ(StoredCounter(), 2);
    }
  }
}

TEST_F(SavedGame, TheStoredDealCounterAloneDecidesTheOffer) {
  struct Case {
    const char* what;
    bool scores;
    bool counter;
    bool offer;
  };
  const Case cases[] = {
      {"nothing stored", false, false, false},
      {"a whole saved game", true, true, true},
      {"totals without a deal counter", true, false, false},
      {"the deal counter alone", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine.Store().DeleteKey(kRoundKey);
    for (const char* key : kScoreKeys) engine.Store().DeleteKey(key);
    if (c.scores)
      for (const char* key : kScoreKeys) engine.Store().SetInt(key, 7);
    if (c.counter) engine.Store().SetInt(kRoundKey, 1);
    OpenTable(1);
    EXPECT_EQ(OfferShown(), c.offer);
    EXPECT_EQ(OrdinaryPanelShown(), !c.offer);
    // With the offer, the prizes are not filled in.
    EXPECT_EQ(Text("EntryPanel/Body/Content/FirstPrize"), c.offer ? "0" : "1500");
  }
  // Resuming with the counter alone reads the missing totals as 0.
  EXPECT_TRUE(engine.Store().HasKey(kRoundKey));
  TapOffer("ResumeGame");
  EXPECT_EQ(TheScore().playerTotalScores, (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(TheBoard().AllCardPlayCount, 2);
}

// Three deals finished, then the player leaves during the fourth: the next
// visit offers the game, and resuming goes on from the third deal's totals.
TEST_F(SavedGame, ResumingGoesOnAfterTheLastFinishedDeal) {
  OpenTable();
  StartFirstDeal();
  ASSERT_TRUE(PlayDeals(3));
  const auto saved = TheScore().playerTotalScores;
  std::vector<std::string> rows;  // the three rows as the scoreboard showed them
  for (std::size_t r = 0; r < 3; ++r)
    for (const char* label : {"Round", "Score0", "Score1", "Score2", "Score3"}) rows.push_back(RowText(r, label));
  ASSERT_TRUE(Tap(Path("Scoreboard/Body/NextHand")));
  ASSERT_TRUE(PlayUntil([&] {
    const auto& t = log.deals.back().tricks;
    return log.deals.size() == 4 && t[0] + t[1] + t[2] + t[3] >= 2;
  }));
  LeaveTable();
  EXPECT_EQ(KeysStored(), 5);
  EXPECT_EQ(StoredTotals(), saved) << "the unfinished deal is not saved";
  EXPECT_EQ(StoredCounter(), 2);

  const int coins = Coins();
  OpenTable();
  EXPECT_EQ(Coins(), coins - Common::GameProfileSystem::instance->GetCurrentGameProfile()->GameCost)
      << "entering the table is charged also when the game is then resumed";
  ASSERT_TRUE(OfferShown());
  EXPECT_EQ(Text("EntryPanel/Body/Resume/Box/Totals"),
            "After 3 deals: You " + std::to_string(saved[0]) + ", Right " + std::to_string(saved[1]) + ", Top " +
                std::to_string(saved[2]) + ", Left " + std::to_string(saved[3]))
      << "the offer says what is resumed";
  const int clicks = Clips("Click");
  TapOffer("ResumeGame");
  EXPECT_EQ(Clips("Click"), clicks + 1);
  EXPECT_FALSE(Shown("EntryPanel/Body/Resume"));
  EXPECT_EQ(TheScore().playerTotalScores, saved);
  EXPECT_EQ(TheBoard().AllCardPlayCount, 3);
  EXPECT_FALSE(TheManager().firstRound);
  EXPECT_EQ(TheManager().numberOfShuffleCount, 4);
  EXPECT_EQ(Status(), "Round start in 3") << "the count-down begins at once";
  EXPECT_EQ(KeysStored(), 5) << "the keys are read and left in place";
  ASSERT_EQ(Rows().ChildCount(), 3u) << "the earlier deals' rows come back";
  std::vector<std::string> restored;
  for (std::size_t r = 0; r < 3; ++r)
    for (const char* label : {"Round", "Score0", "Score1", "Score2", "Score3"}) restored.push_back(RowText(r, label));
  EXPECT_EQ(restored, rows);

  ASSERT_TRUE(PlayDeals(1));
  const DealRecord& deal = log.deals.back();
  EXPECT_EQ(deal.bids.size(), 4u) << "the first resumed deal has bidding";
  EXPECT_EQ(Rows().ChildCount(), 4u);
  EXPECT_EQ(RowText(3, "Round"), "4");
  EXPECT_EQ(Rows().Size().y, 480) << "room for the rows shown";
  std::array<int, 4> expected = saved;
  for (std::size_t s = 0; s < 4; ++s) {
    const int bid = static_cast<int>(deal.BidOf(static_cast<int>(s)).value_or(-1));
    expected[s] = ScoreByRules(CallBridgeRules{}, saved[s], bid, deal.tricks[s], 3).total;
  }
  EXPECT_EQ(TheScore().playerTotalScores, expected);
  if (TheBoard().AwaitingNextHand()) {
    EXPECT_EQ(StoredTotals(), expected);
    EXPECT_EQ(StoredCounter(), 3);
  }
}

// Resumed after six finished deals (stored counter 5): the deals go on at 7,
// and the next interstitial comes before deal 10, as in a game never left.
TEST_F(SavedGame, AResumedGameKeepsTheAdvertisementPacing) {
  Seed({-30, -30, -30, -30}, 5);  // four deals cannot bring a total to 30
  OpenTable();
  TapOffer("ResumeGame");
  EXPECT_EQ(TheManager().numberOfShuffleCount, 7);
  std::set<int> adsBefore;
  ASSERT_TRUE(PlayUntil([&] {
    if (AdShowing()) adsBefore.insert(TheManager().numberOfShuffleCount);
    return ScoredSinceOpen() >= 4 && TheBoard().AwaitingNextHand();
  }));
  EXPECT_EQ(adsBefore, (std::set<int>{10}));
  EXPECT_EQ(StoredCounter(), 9);
}

TEST_F(SavedGame, ANewGameOnTheOfferDiscardsTheSavedGame) {
  Seed({12, 8, 3, 6}, 2);
  OpenTable(1);
  ASSERT_TRUE(OfferShown());
  const int clicks = Clips("Click");
  TapOffer("NewGame");
  EXPECT_EQ(Clips("Click"), clicks + 1);
  EXPECT_EQ(KeysStored(), 0);
  EXPECT_TRUE(OrdinaryPanelShown());
  EXPECT_TRUE(Shown("EntryPanel/Body/Content/CallBridgeTitle"));
  EXPECT_EQ(Text("EntryPanel/Body/Content/FirstPrize"), "1500");
  EXPECT_EQ(Text("EntryPanel/Body/Content/SecondPrize"), "500");
  EXPECT_EQ(Status(), "") << "no deal before the start button";
  ASSERT_TRUE(Tap(Path("EntryPanel/Body/Content/Start")));
  ASSERT_TRUE(PlayDeals(1));
  EXPECT_TRUE(log.deals[0].bids.empty()) << "a new game's first deal has no bidding";
  for (std::size_t s = 0; s < 4; ++s) EXPECT_EQ(TheScore().playerTotalScores[s], log.deals[0].tricks[s]);
  EXPECT_EQ(RowText(0, "Round"), "1");
  EXPECT_EQ(StoredCounter(), 0);
}

TEST_F(SavedGame, LeavingDuringTheFirstDealLeavesNoSavedGame) {
  OpenTable();
  StartFirstDeal();
  ASSERT_TRUE(PlayUntil([&] {
    if (log.deals.empty()) return false;
    const auto& t = log.deals[0].tricks;
    return t[0] + t[1] + t[2] + t[3] >= 3;
  }));
  LeaveTable();
  EXPECT_EQ(KeysStored(), 0);
  OpenTable();
  EXPECT_TRUE(OrdinaryPanelShown());
}

// A game saved at one table and resumed at another: the offer is made, and the
// prizes follow the table now played.
TEST_F(SavedGame, AnotherTableProfileGetsTheOfferAndItsOwnPrizes) {
  OpenTable(0);
  StartFirstDeal();
  ASSERT_TRUE(PlayDeals(2));
  const auto saved = TheScore().playerTotalScores;
  LeaveTable();

  const int coins = Coins(), trophies = Trophies();
  OpenTable(1);
  const auto& profile = *Common::GameProfileSystem::instance->GetCurrentGameProfile();
  ASSERT_EQ(profile.GameCost, 500);
  ASSERT_TRUE(OfferShown());
  TapOffer("ResumeGame");
  EXPECT_EQ(TheScore().playerTotalScores, saved);
  ASSERT_TRUE(PlayToGameEnd());
  const std::string place = PlaceByRules(TheScore().playerTotalScores);
  const int prize = place == "first" ? 1500 : place == "second" ? 500 : 0;
  const int trophyChange =
      place == "first" ? profile.CallBridgeWinningTrophyAmount : -profile.CallBridgeLosingTrophyAmount;
  EXPECT_EQ(Coins(), coins - 500 + prize) << place;
  EXPECT_EQ(Trophies(), trophies + trophyChange) << place;
  EXPECT_EQ(KeysStored(), 0);
}

// Call Break has no saved game: its table neither offers nor touches the Call Bridge one.
class SavedGameAtCallBreak : public ScoreTableTest<CallBreakRules> {};

TEST_F(SavedGameAtCallBreak, TheCallBreakTableLeavesTheSavedCallBridgeGameAlone) {
  const std::array<int, 4> totals{12, 8, 3, 6};
  for (std::size_t i = 0; i < 4; ++i) engine.Store().SetInt(kScoreKeys[i], totals[i]);
  engine.Store().SetInt(kRoundKey, 2);
  OpenTable();
  EXPECT_FALSE(Shown("EntryPanel/Body/Resume"));
  EXPECT_TRUE(Shown("EntryPanel/Body/Content"));
  StartFirstDeal();
  ASSERT_TRUE(PlayToGameEnd());
  EXPECT_EQ(engine.Store().GetInt(kRoundKey, -1), 2);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(engine.Store().GetInt(kScoreKeys[i], -1), totals[i]);
}

// The deals' rows are kept under a key of their own: a game saved before they
// were (or with rows that do not add up) resumes without its earlier rows.
TEST_F(SavedGame, TheEarlierRowsComeBackOnlyWhenTheyAddUpToTheTotals) {
  struct Case {
    const char* what;
    const char* rows;  // nullptr: no rows stored
    std::size_t shown;
    bool logged;
  };
  const Case cases[] = {
      {"saved before rows were kept", nullptr, 0, false},
      {"rows that add up", "3,1,2,4;-2,3,2,0", 2, false},
      {"one deal too few", "1,4,4,4", 0, true},
      {"totals that differ", "3,1,2,4;-2,3,2,1", 0, true},
      {"a deal past 13", "14,1,2,4;-13,3,2,0", 0, true},
      {"not numbers", "3,1,2,4;x,3,2,0", 0, true},
      {"a seat short", "3,1,2;-2,3,2,0", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seed({1, 4, 4, 4}, 1);
    engine.Store().DeleteKey(CallBridgeSaveSystem::roundRowsKey);
    if (c.rows) engine.Store().SetString(CallBridgeSaveSystem::roundRowsKey, c.rows);
    const std::string refusal =
        CallBridgeSaveSystem::roundRowsKey + " does not hold the saved game's deals; it resumes without its earlier rows";
    const auto errors = engine.log.Count(engine::LogLevel::Error, refusal);
    OpenTable();
    ASSERT_TRUE(OfferShown()) << "the game is offered either way";
    TapOffer("ResumeGame");
    EXPECT_EQ(Rows().ChildCount(), c.shown);
    EXPECT_EQ(TheScore().playerTotalScores, (std::array<int, 4>{1, 4, 4, 4}));
    EXPECT_EQ(engine.log.Count(engine::LogLevel::Error, refusal) > errors, c.logged);
  }
  EXPECT_EQ(CallBridgeSaveSystem::RowsText({{3, 1, 2, 4}, {-2, 3, 2, 0}}), "3,1,2,4;-2,3,2,0");
  EXPECT_EQ(CallBridgeSaveSystem::ReadRows(""), DealRows{});
}

}  // namespace
}  // namespace table::testing
