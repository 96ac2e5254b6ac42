// The human's place at the end of a game and its prize: the leader and
// second-place searches with their ties, coins, trophies by the profile's game
// flag, the analytics events in order, and one payment per game.

#include <gtest/gtest.h>

#include "common/EventName.h"
#include "table/tests/ScoreTableTest.h"

namespace table::testing {
namespace {

template <class Rules>
class PrizeTest : public ScoreTableTest<Rules> {
 protected:
  using Value = typename Rules::Number;
  static constexpr int kProfile = 2;
  const Common::GameProfile& Profile() const { return *Common::GameProfileSystem::instance->GetCurrentGameProfile(); }
  int WinTrophies() const {
    return Profile().isCallBreak ? Profile().CallBreakWinningTrophyAmount : Profile().CallBridgeWinningTrophyAmount;
  }
  int LossTrophies() const {
    return Profile().isCallBreak ? Profile().CallBreakLosingTrophyAmount : Profile().CallBridgeLosingTrophyAmount;
  }
  // What each place pays: coins, trophies, won coins counted, and the place's event.
  struct Pay {
    int coins;
    int trophies;
    int winnings;
    const char* event;
  };
  Pay PayFor(const std::string& place) const {
    const int cost = Profile().GameCost;
    if (place == "first") return {cost * 3, WinTrophies(), cost * 3, Rules::kWinEvent};
    if (place == "second") return {cost, -LossTrophies(), 0, Rules::kSecondEvent};
    return {0, -LossTrophies(), 0, Rules::kLoseEvent};
  }
  int Winnings() const { return Common::CoinSystem::instance->GetCurrentWinningAmount(); }
};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(PrizeTest, Games);

struct PlaceCase {
  std::array<float, 4> totals;
  int leader;
  const char* place;
  bool callBreakOnly = false;
};

const PlaceCase kPlaces[] = {
    {{5, 12, 5, 7}, 1, "lower"},    // the second search finds seat 3
    {{7, 12, 5, 7}, 1, "second"},   // the human keeps second on the tie with seat 3
    {{4, 4, 9, 1}, 2, "second"},    // a tie for second goes to the human too
    {{3, 5, 9, 5}, 2, "lower"},
    {{12, 9, 12, 3}, 0, "first"},   // a tie for first goes to the lower seat
    {{0, 0, 0, 0}, 0, "first"},     // no total above 0: seat 0 leads
    {{-3, -1, -2, -5}, 0, "first"},
    {{-2, 5, -1, -3}, 1, "second"}, // no other seat above 0 in the second search
    {{30, 31, 2, 2}, 1, "second"},
    {{31, 30, 30, 0}, 0, "first"},
    {{12.4f, 9.1f, 12.4f, 3.0f}, 0, "first", true},
    {{9.1f, 9.2f, 0, 0}, 1, "second", true},
    {{0.1f, 9.2f, 0.2f, 0}, 1, "lower", true},
};

TYPED_TEST(PrizeTest, TheHumansPlaceDecidesThePrizeAndItsEvents) {
  using Rules = TypeParam;
  using N = typename TestFixture::Value;
  for (const PlaceCase& c : kPlaces) {
    if (c.callBreakOnly && !std::is_same_v<N, float>) continue;
    SCOPED_TRACE(::testing::Message() << c.totals[0] << " " << c.totals[1] << " " << c.totals[2] << " " << c.totals[3]);
    this->OpenTable(TestFixture::kProfile);
    auto& score = this->TheScore();
    for (std::size_t s = 0; s < 4; ++s) score.playerTotalScores[s] = static_cast<N>(c.totals[s]);
    score.IsGameOver = true;
    const int coins = this->Coins(), trophies = this->Trophies(), winnings = this->Winnings();
    const std::size_t events = this->Events().size();
    EXPECT_EQ(score.GetHighestScorePlayerIndex(), c.leader);
    const auto pay = this->PayFor(c.place);
    EXPECT_EQ(score.IsPlayerWin, std::string(c.place) == "first");
    EXPECT_EQ(this->Coins() - coins, pay.coins);
    EXPECT_EQ(this->Trophies() - trophies, pay.trophies);
    EXPECT_EQ(this->Winnings() - winnings, pay.winnings) << "only a first prize counts as winnings";
    EXPECT_EQ(this->EventsSince(events), (std::vector<std::string>{pay.event, Rules::kGameEndEvent}));
    EXPECT_EQ(PlaceByRules(c.totals), c.place) << "the case table disagrees with the rules it is checked by";
  }
}

TYPED_TEST(PrizeTest, BeforeTheGameIsOverTheLeaderIsFoundAndNothingIsPaid) {
  using N = typename TestFixture::Value;
  for (const PlaceCase& c : kPlaces) {
    if (c.callBreakOnly && !std::is_same_v<N, float>) continue;
    this->OpenTable(TestFixture::kProfile);
    auto& score = this->TheScore();
    for (std::size_t s = 0; s < 4; ++s) score.playerTotalScores[s] = static_cast<N>(c.totals[s]);
    const int coins = this->Coins(), trophies = this->Trophies();
    const std::size_t events = this->Events().size();
    EXPECT_EQ(score.GetHighestScorePlayerIndex(), c.leader);
    EXPECT_FALSE(score.IsPlayerWin);
    EXPECT_EQ(this->Coins(), coins);
    EXPECT_EQ(this->Trophies(), trophies);
    EXPECT_EQ(this->Events().size(), events);
  }
}

// The trophies follow the profile's game flag; the events follow the table's game.
TYPED_TEST(PrizeTest, TrophiesFollowTheProfilesGameFlag) {
  using Rules = TypeParam;
  struct Case {
    std::array<float, 4> totals;
    const char* place;
  };
  const Case places[] = {{{9, 1, 2, 3}, "first"}, {{5, 9, 1, 2}, "second"}, {{1, 9, 5, 2}, "lower"}};
  for (const bool flag : {true, false}) {
    for (const Case& c : places) {
      SCOPED_TRACE(::testing::Message() << "isCallBreak " << flag << ", " << c.place);
      this->OpenTableAs(TestFixture::kProfile, flag);
      auto& score = this->TheScore();
      for (std::size_t s = 0; s < 4; ++s)
        score.playerTotalScores[s] = static_cast<typename TestFixture::Value>(c.totals[s]);
      score.IsGameOver = true;
      const auto& p = this->Profile();
      const int expected = std::string(c.place) == "first"
                               ? (flag ? p.CallBreakWinningTrophyAmount : p.CallBridgeWinningTrophyAmount)
                               : -(flag ? p.CallBreakLosingTrophyAmount : p.CallBridgeLosingTrophyAmount);
      const int trophies = this->Trophies();
      const std::size_t events = this->Events().size();
      score.GetHighestScorePlayerIndex();
      EXPECT_EQ(this->Trophies() - trophies, expected);
      EXPECT_EQ(this->EventsSince(events).front(), this->PayFor(c.place).event);
      EXPECT_EQ(this->EventsSince(events).back(), Rules::kGameEndEvent);
    }
  }
}

// A game played to its end pays the prize of the place its final totals give,
// once, even when the scoreboard loads again; a new game at the same table is
// charged again and pays its own prize.
TYPED_TEST(PrizeTest, EachGamePaysItsPrizeOnce) {
  using Rules = TypeParam;
  const int startCoins = this->Coins(), startTrophies = this->Trophies();
  this->OpenTable(TestFixture::kProfile);
  const int cost = this->Profile().GameCost;
  EXPECT_EQ(this->Coins(), startCoins - cost);
  this->StartFirstDeal();
  ASSERT_TRUE(this->PlayToGameEnd());
  ASSERT_EQ(this->log.ends.size(), 1u);
  const auto& totals = this->TheScore().playerTotalScores;
  const std::string place = PlaceByRules(totals);
  EXPECT_EQ(this->log.ends[0].place, place);
  const auto pay = this->PayFor(place);
  EXPECT_EQ(this->Coins(), startCoins - cost + pay.coins);
  EXPECT_EQ(this->Trophies(), startTrophies + pay.trophies);
  EXPECT_EQ(this->TheScore().IsPlayerWin, place == "first");
  const std::vector<std::string> oneGame{Rules::kGameStartEvent, pay.event, Rules::kGameEndEvent};
  EXPECT_EQ(this->Events(), oneGame);

  // The scoreboard's loading and the leader search run again: nothing more is paid.
  const int coins = this->Coins(), trophies = this->Trophies();
  this->TheBoard().LoadLeaderboard();
  this->TheScore().GetHighestScorePlayerIndex();
  this->Advance(5);
  EXPECT_EQ(this->Coins(), coins);
  EXPECT_EQ(this->Trophies(), trophies);
  EXPECT_EQ(this->Events(), oneGame);
  EXPECT_EQ(this->log.ends.size(), 1u);

  // New game: the same table again, charged again, with its own prize at its end.
  const std::size_t loads = this->loadedScenes.size();
  ASSERT_TRUE(this->Tap(this->Path("Scoreboard/Body/NewGame")));
  ASSERT_TRUE(this->WaitForSceneLoad(loads));
  EXPECT_EQ(this->TheBoard().AllCardPlayCount, 0);
  EXPECT_FALSE(this->TheScore().IsGameOver);
  EXPECT_EQ(this->Coins(), coins - cost);
  this->Advance(1);
  ASSERT_TRUE(this->PlayToGameEnd());
  ASSERT_EQ(this->log.ends.size(), 2u);
  const auto second = this->PayFor(PlaceByRules(this->TheScore().playerTotalScores));
  EXPECT_EQ(this->Coins(), coins - cost + second.coins);
  const auto events = this->EventsSince(oneGame.size());
  EXPECT_EQ(events, (std::vector<std::string>{Rules::kGameStartEvent, second.event, Rules::kGameEndEvent}));
}

}  // namespace
}  // namespace table::testing
