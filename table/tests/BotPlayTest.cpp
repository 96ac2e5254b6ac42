// The bots' choice of card in both games: leading by a master card or the
// longest suit, following with one card, with a master card, last to play, by
// each game's not-safe rule, and void in the led suit; the memory of played
// cards and the per-suit trumped marks that only a bot's trump sets.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "table/tests/CardCases.h"
#include "table/tests/RuleCases.h"

namespace table::testing {
namespace {

template <class Rules>
class BotPlayTest : public CardCaseTest<Rules> {
 protected:
  // A fresh deal in which these cards were played earlier and these suits were trumped by a bot.
  void Prepare(const Codes& remembered, const std::vector<int>& trumped) {
    this->FreshDeal();
    this->Remember(remembered);
    for (int suit : trumped) this->TheGame().SetCurrentSuitTrumphed(suit);
  }
  std::string Choose(int seat) {
    const int position = this->HandOf(seat).ChooseCard();
    return this->CodeAt(seat, position);
  }
  std::set<int> TrumpedSuits() const {
    std::set<int> suits;
    for (int suit = 0; suit < 4; ++suit)
      if (this->TheGame().IsCurrentSuitIsTrumphed(suit)) suits.insert(suit);
    return suits;
  }
};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(BotPlayTest, Games);

TYPED_TEST(BotPlayTest, AFollowingBotPlaysByTheRulesOfItsGame) {
  for (const int seat : {1, 2, 3}) {
    for (const auto& c : kFollowCases) {
      SCOPED_TRACE(std::string(c.name) + ", seat " + std::to_string(seat));
      this->Prepare(c.remembered, c.trumped);
      this->Lay((seat - static_cast<int>(c.board.size()) + 4) % 4, c.board);
      const int led = SuitOf(c.board.front());
      this->GiveHand(seat, c.hand);
      EXPECT_EQ(this->Choose(seat), kIsCallBreak<TypeParam> ? c.callBreak : c.callBridge);
      std::set<int> trumped(c.trumped.begin(), c.trumped.end());
      if (c.marks != kNone) trumped.insert(c.marks);
      EXPECT_EQ(this->TrumpedSuits(), trumped);
      EXPECT_EQ(this->TheGame().currentRoundPlayingCardType, led) << "a follower does not change the led suit";
      EXPECT_EQ(this->HandCodes(seat), c.hand) << "choosing does not play";
    }
  }
}

TYPED_TEST(BotPlayTest, ALeadingBotPlaysItsOnlyMasterCardOrItsLongestSuit) {
  for (const auto& c : kLeadCases) {
    for (std::uint64_t seed = 0; seed < 16; ++seed) {
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      this->Prepare(c.remembered, c.trumped);
      this->GiveHand(2, c.hand);
      this->engine.random.Seed(seed);
      EXPECT_EQ(this->Choose(2), c.leads);
      EXPECT_EQ(this->TheGame().currentRoundPlayingCardType, SuitOf(c.leads));
      EXPECT_EQ(this->TrumpedSuits(), std::set<int>(c.trumped.begin(), c.trumped.end()));
    }
  }
}

TYPED_TEST(BotPlayTest, WithSeveralMasterCardsTheRandomFirstSuitDecides) {
  const struct {
    const char* name;
    Codes remembered;
    std::vector<int> trumped;
    Codes hand;
    std::vector<const char*> bySuit;  // the card led for each qualifying suit 0 to 3, nullptr if it does not qualify
  } cases[] = {
      {"aces of clubs and hearts", {}, {}, {"C14", "C3", "H14", "H5", "D12", "D4", "S9", "S2"},
       {nullptr, nullptr, "C14", "H14"}},
      {"aces of spades and diamonds", {}, {}, {"S14", "S2", "D14", "D3", "C5", "H6"}, {"S14", "D14", nullptr, nullptr}},
      {"three masters, one of them by memory, one suit trumped", {"H14"}, {1},
       {"S14", "S2", "D14", "D3", "C14", "H13", "H2"}, {"S14", nullptr, "C14", "H13"}},
  };
  for (const auto& c : cases) {
    std::set<int> starts;
    for (std::uint64_t seed = 0; seed < 24; ++seed) {
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      this->Prepare(c.remembered, c.trumped);
      this->GiveHand(3, c.hand);
      this->engine.random.Seed(seed);
      engine::Random copy = this->engine.random;
      const int start = copy.Range(0, 4);  // the first suit the bot tries
      starts.insert(start);
      int suit = start;
      while (!c.bySuit[static_cast<std::size_t>(suit)]) suit = (suit + 1) % 4;
      EXPECT_EQ(this->Choose(3), c.bySuit[static_cast<std::size_t>(suit)]) << "first suit tried " << start;
      EXPECT_EQ(this->TheGame().currentRoundPlayingCardType, suit);
    }
    EXPECT_EQ(starts.size(), 4u) << c.name << ": the seeds do not try every first suit";
  }
}

// Within one deal: a bot's trump marks the led suit, later tricks keep the
// mark and the memory, and the next deal starts with neither.
TYPED_TEST(BotPlayTest, ABotsTrumpMarksTheSuitForTheRestOfTheDeal) {
  auto& game = this->TheGame();
  this->FreshDeal();
  // Trick 1: seat 1 leads a heart, seat 2 is void and trumps.
  this->Lay(1, {"H10"});
  this->GiveHand(2, {"S3", "D5", "C7"});
  EXPECT_EQ(this->Choose(2), "S3");
  EXPECT_EQ(this->TrumpedSuits(), std::set<int>{3});
  this->Lay(2, {"S3", "H4", "H6"});
  game.ResetForNewHand();

  // Trick 2: seat 3 leads; its ace of hearts no longer qualifies.
  this->GiveHand(3, {"H14", "H9", "H3", "C9", "C4", "C2", "C8"});
  EXPECT_EQ(this->Choose(3), "C2");
  game.currentRoundPlayingCardType = -1;
  game.ResetForNewHand();

  // Trick 3: second to a heart, the master ace is not played.
  this->Lay(0, {"H5"});
  EXPECT_EQ(this->Choose(3), kIsCallBreak<TypeParam> ? "H9" : "H3");
  EXPECT_TRUE(game.IsCardAlreadyPlayed(3, 10)) << "the memory covers the whole deal";
  game.ResetForNewHand();

  // The next deal: no mark, no memory; the ace leads again.
  game.ResetForNewRound();
  EXPECT_EQ(this->TrumpedSuits(), std::set<int>{});
  EXPECT_FALSE(game.IsCardAlreadyPlayed(3, 10));
  EXPECT_EQ(this->Choose(3), "H14");
}

// Through the trick engine and the card flights: the human's trump marks nothing,
// a bot's trump marks the led suit before its card flies.
TYPED_TEST(BotPlayTest, OnlyABotsTrumpMarksTheLedSuit) {
  auto& game = this->TheGame();
  this->FreshDeal();
  this->GiveHand(0, {"S4", "D5"});
  this->Lay(1, {"H10", "H4", "H6"});
  game.handCount = 3;
  game.RoundStart(0, false);
  this->CardOf("S4").OnClick();
  this->RunUntil([&] { return game.currentCardsOnBoard.size() == 4; }, 5);
  EXPECT_EQ(game.savingCardForWinnerDecider[0], &this->CardOf("S4"));
  EXPECT_TRUE(game.IsCardAlreadyPlayed(0, 4));
  EXPECT_EQ(this->TrumpedSuits(), std::set<int>{}) << "the human's trump";

  this->OpenTable();  // a new table scene
  auto& again = this->TheGame();
  this->FreshDeal();
  this->GiveHand(0, {"H2", "C3"});
  this->GiveHand(3, {"S4", "D5"});
  this->Lay(1, {"H10", "H4"});
  again.handCount = 2;
  again.RoundStart(3, false);
  EXPECT_EQ(this->TrumpedSuits(), std::set<int>{3}) << "marked before the card flies";
  EXPECT_EQ(again.currentCardsOnBoard.size(), 2u);
  this->RunUntil([&] { return again.currentCardsOnBoard.size() == 3; }, 5);
  EXPECT_EQ(again.savingCardForWinnerDecider[3], &this->CardOf("S4"));
  EXPECT_EQ(this->HandCodes(3), Codes{"D5"});
}

}  // namespace
}  // namespace table::testing
