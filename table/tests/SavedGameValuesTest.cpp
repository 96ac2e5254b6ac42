// Stored values of the saved Call Bridge game that no unfinished game can
// leave behind (set by hand, or by damage) are refused where they are read:
// the table then offers no resume and starts a new game. Values a game can
// reach are resumed exactly. Whole-number totals never wrap.

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "table/tests/ScoreTableTest.h"

namespace table::testing {
namespace {

const char* const kScoreKeys[] = {"P1CBDScore", "P2CBDScore", "P3CBDScore", "P4CBDScore"};
constexpr const char* kRoundKey = "CBDRoundNoKey";

class SavedGameValues : public ScoreTableTest<CallBridgeRules> {
 protected:
  void ClearSavedGame() {
    engine.Store().DeleteKey(kRoundKey);
    for (const char* key : kScoreKeys) engine.Store().DeleteKey(key);
  }
  bool OfferShown() const { return Shown("EntryPanel/Body/Resume") && !Shown("EntryPanel/Body/Content"); }
  bool OrdinaryPanelShown() const { return !Shown("EntryPanel/Body/Resume") && Shown("EntryPanel/Body/Content"); }
};

// A stored value as a test puts it: a number, a text, or nothing.
struct Stored {
  std::optional<int> number;
  const char* text = nullptr;
  void Put(engine::KeyValueStore& store, const char* key) const {
    if (number) store.SetInt(key, *number);
    else if (text) store.SetString(key, text);
  }
};

Stored N(int value) { return {value, nullptr}; }
Stored T(const char* value) { return {std::nullopt, value}; }
const Stored kAbsent{};

TEST_F(SavedGameValues, ValuesNoUnfinishedGameCanHoldAreRefusedAndANewGameStarts) {
  struct Case {
    const char* what;
    std::array<Stored, 4> totals;
    Stored counter;
    // The key named in the refusal; null when the game is offered.
    const char* refusedKey;
  };
  const Case cases[] = {
      {"one deal: the first deal scores tricks", {N(13), N(0), N(0), N(0)}, N(0), nullptr},
      {"one deal: a margin of a deal below", {N(-13), N(0), N(0), N(0)}, N(0), nullptr},
      {"one deal: more than 13 points", {N(0), N(14), N(0), N(0)}, N(0), "P2CBDScore"},
      {"one deal: more than a deal's loss", {N(0), N(0), N(-14), N(0)}, N(0), "P3CBDScore"},
      {"six deals: the highest unfinished total", {N(29), N(29), N(29), N(29)}, N(5), nullptr},
      {"six deals: a total of 30 had ended the game", {N(5), N(5), N(5), N(30)}, N(5), "P4CBDScore"},
      {"six deals: the lowest reachable", {N(-78), N(0), N(0), N(0)}, N(5), nullptr},
      {"six deals: below the lowest reachable", {N(-79), N(0), N(0), N(0)}, N(5), "P1CBDScore"},
      {"the longest game believed", {N(-13000), N(29), N(0), N(0)}, N(999), nullptr},
      {"a deal count beyond any game", {N(0), N(0), N(0), N(0)}, N(1000), kRoundKey},
      {"a negative deal counter", {N(0), N(0), N(0), N(0)}, N(-1), kRoundKey},
      {"the deal counter at INT_MAX", {N(0), N(0), N(0), N(0)}, N(INT_MAX), kRoundKey},
      {"the deal counter at INT_MIN", {N(0), N(0), N(0), N(0)}, N(INT_MIN), kRoundKey},
      {"a total at INT_MAX", {N(INT_MAX), N(0), N(0), N(0)}, N(5), "P1CBDScore"},
      {"a total at INT_MIN", {N(0), N(INT_MIN), N(0), N(0)}, N(5), "P2CBDScore"},
      {"a total that is not a number", {N(3), N(3), T("three"), N(3)}, N(2), "P3CBDScore"},
      {"a deal counter that is not a number", {N(3), N(3), N(3), N(3)}, T("two"), kRoundKey},
      {"a missing total reads as 0", {N(8), kAbsent, N(4), N(6)}, N(2), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearSavedGame();
    for (std::size_t i = 0; i < 4; ++i) c.totals[i].Put(engine.Store(), kScoreKeys[i]);
    c.counter.Put(engine.Store(), kRoundKey);
    engine.log.Clear();
    OpenTable();
    Advance(1);
    const bool refused = engine.log.Mentions("The saved Call Bridge game is refused");
    if (!c.refusedKey) {
      EXPECT_FALSE(refused);
      ASSERT_TRUE(OfferShown());
      ASSERT_TRUE(Tap(Path("EntryPanel/Body/Resume/Box/ResumeGame")));
      std::array<int, 4> expected{};
      for (std::size_t i = 0; i < 4; ++i) expected[i] = c.totals[i].number.value_or(0);
      EXPECT_EQ(TheScore().playerTotalScores, expected);
      EXPECT_EQ(TheBoard().AllCardPlayCount, *c.counter.number + 1);
      EXPECT_EQ(TheManager().numberOfShuffleCount, *c.counter.number + 2);
      continue;
    }
    EXPECT_TRUE(engine.log.Mentions(std::string("The saved Call Bridge game is refused (") + c.refusedKey))
        << (engine.log.Lines().empty() ? "" : engine.log.Lines().back().text);
    ASSERT_TRUE(OrdinaryPanelShown()) << "no resume of a game that cannot be";
    EXPECT_EQ(Text("EntryPanel/Body/Content/FirstPrize"), "300");
    // The new game is a whole one: its first deal has no bidding, scores the
    // tricks and replaces the refused values.
    ASSERT_TRUE(Tap(Path("EntryPanel/Body/Content/Start")));
    ASSERT_TRUE(PlayDeals(1));
    const DealRecord& deal = log.deals.back();
    EXPECT_TRUE(deal.bids.empty());
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(TheScore().playerTotalScores[i], deal.tricks[i]);
      EXPECT_EQ(engine.Store().GetInt(kScoreKeys[i], -999), deal.tricks[i]);
    }
    EXPECT_EQ(engine.Store().GetInt(kRoundKey, -999), 0);
  }
}

// The offer was made, then the saved game went bad before the resume button:
// the resume starts a new game instead of a corrupt one.
TEST_F(SavedGameValues, AResumeOfAGameRefusedSinceTheOfferStartsANewGame) {
  engine.Store().SetInt(kRoundKey, 3);
  OpenTable();
  Advance(1);
  ASSERT_TRUE(OfferShown());
  engine.Store().SetInt(kScoreKeys[0], INT_MAX);
  ASSERT_TRUE(Tap(Path("EntryPanel/Body/Resume/Box/ResumeGame")));
  EXPECT_TRUE(engine.log.Mentions("The saved Call Bridge game is refused (P1CBDScore"));
  EXPECT_TRUE(OrdinaryPanelShown());
  EXPECT_EQ(TheScore().playerTotalScores, (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_TRUE(TheManager().firstRound) << "a new game's first deal has no bidding";
  EXPECT_FALSE(engine.Store().HasKey(kRoundKey));
}

// Totals at int's limits (held only by a table that never read them from the
// store) stop there instead of wrapping.
TEST_F(SavedGameValues, WholeNumberTotalsStopAtIntsLimits) {
  OpenTable();
  TheBoard().AllCardPlayCount = 2;
  // Seats: +13 on INT_MAX, -13 on INT_MIN, -8 near INT_MAX, -5 near INT_MIN.
  EndDealWith({INT_MAX, INT_MIN, INT_MAX - 5, INT_MIN + 3}, {8, 13, 8, 5}, {9, 0, 4, 0});
  EXPECT_EQ(TheScore().playerTotalScores, (std::array<int, 4>{INT_MAX, INT_MIN, INT_MAX - 5 - 8, INT_MIN}));
}

}  // namespace
}  // namespace table::testing
