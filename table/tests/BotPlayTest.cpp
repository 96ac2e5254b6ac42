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
    auto& game = this->TheGame();
    const int position = this->HandOf(seat).ChooseCard(game.currentRoundPlayingCardType, game.currentCardsOnBoard);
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

constexpr int kNone = -1;

struct FollowCase {
  const char* name;
  Codes remembered;          // played in earlier tricks of the deal
  std::vector<int> trumped;  // suits a bot trumped earlier in the deal
  Codes board;               // the trick so far; its first card is the lead
  Codes hand;                // the bot's hand
  const char* callBreak;     // the card each game's bot plays
  const char* callBridge;
  int marks;                 // the suit newly marked trumped, or kNone
};

const FollowCase kFollowCases[] = {
    // B: a single card of the led suit is played, whatever else the bot holds.
    {"one heart, second", {}, {}, {"H10"}, {"H3", "S14", "D5"}, "H3", "H3", kNone},
    {"one heart, last, the trick trumped", {}, {}, {"H10", "S4", "H11"}, {"D2", "H14"}, "H14", "H14", kNone},
    // C1, second or third: a master card not trumped is played, else the game's not-safe rule.
    {"second, ace and 3 against the 5", {}, {}, {"H5"}, {"H14", "H3", "C2"}, "H14", "H14", kNone},
    {"second, king and 3, the ace still out", {}, {}, {"H5"}, {"H13", "H3", "C2"}, "H13", "H3", kNone},
    {"second, king and 3, the ace played earlier", {"H14"}, {}, {"H5"}, {"H3", "H13"}, "H13", "H13", kNone},
    {"second, the queen with only the ace played", {"H14"}, {}, {"H5"}, {"H12", "H3", "H8"}, "H8", "H3", kNone},
    {"second, the queen after ace and king", {"H14", "H13"}, {}, {"H5"}, {"H3", "H12"}, "H12", "H12", kNone},
    {"third, the king behind the led ace", {}, {}, {"H14", "H4"}, {"H13", "H3"}, "H3", "H3", kNone},
    {"third, master king but hearts trumped", {"H14"}, {3}, {"H5", "H6"}, {"H13", "H7", "H3"}, "H7", "H3", kNone},
    {"second, master ace, another suit trumped", {}, {2}, {"H5"}, {"H14", "H3"}, "H14", "H14", kNone},
    {"third, a trump on the board", {}, {}, {"H5", "S2"}, {"H13", "H9", "H3"}, "H3", "H3", kNone},
    {"third, a discard on the board", {}, {}, {"H5", "D2"}, {"H13", "H9", "H3"}, "H9", "H3", kNone},
    {"second, cannot beat the queen", {}, {}, {"H12"}, {"H10", "H3"}, "H3", "H3", kNone},
    {"second, spades led, king 9 3, the ace out", {}, {}, {"S5"}, {"S13", "S9", "S3"}, "S9", "S3", kNone},
    {"third, spades led: the trumps down are the led suit", {}, {}, {"S5", "S7"}, {"S13", "S9", "S3"}, "S9", "S3",
     kNone},
    // C2, last: the lowest card beating the board's led suit when the highest beats it and the suit is not trumped.
    {"last, 5 of hearts and two clubs down, queen and 3", {}, {}, {"H5", "C13", "C2"}, {"H12", "H3"}, "H12", "H12",
     kNone},
    {"last, the lowest card that beats", {}, {}, {"H5", "H9", "D3"}, {"H14", "H10", "H3"}, "H10", "H10", kNone},
    {"last, the king beats with the ace still out", {}, {}, {"H10", "H11", "D2"}, {"H13", "H3"}, "H13", "H13", kNone},
    {"last, hearts marked by the bot's spade", {}, {3}, {"H10", "S4", "H11"}, {"H13", "H3"}, "H3", "H3", kNone},
    {"last, the same spade from the human: hearts unmarked", {}, {}, {"H10", "S4", "H11"}, {"H13", "H3"}, "H13", "H13",
     kNone},
    {"last, cannot beat the ace", {}, {}, {"H10", "H14", "C2"}, {"H13", "H3"}, "H3", "H3", kNone},
    {"last, hearts trumped earlier, none on this board", {}, {3}, {"H10", "H11", "D2"}, {"H13", "H12", "H3"}, "H12",
     "H3", kNone},
    // D, void in the led suit.
    {"void, no trump: clubs over diamonds on a tie", {}, {}, {"H10"}, {"D12", "D7", "D4", "C11", "C6", "C3"}, "C3",
     "C3", kNone},
    {"void, no trump: the longer suit", {}, {}, {"H10"}, {"D12", "D7", "D4", "D2", "C11", "C6", "C3"}, "D2", "D2",
     kNone},
    {"void, no trump: hearts over clubs on a tie", {}, {}, {"D10"}, {"C5", "H7", "C9", "H3"}, "H3", "H3", kNone},
    {"void, no trump: single cards, the higher suit", {}, {}, {"D10"}, {"C5", "H7"}, "H7", "H7", kNone},
    {"void, spades led, no spade held", {}, {}, {"S5"}, {"D3", "D9", "C2"}, "D3", "D3", kNone},
    {"void, no trump down: the lowest trump", {}, {}, {"H10"}, {"S12", "S3", "D5"}, "S3", "S3", 3},
    {"void in diamonds, no trump down", {}, {}, {"D10", "H4"}, {"S4", "H2", "S9"}, "S4", "S4", 1},
    {"void, 3 8 queen of spades over the 9", {}, {}, {"H10", "S9"}, {"S3", "S8", "S12", "D4"}, "S12", "S12", 3},
    {"void, the lowest of several over-trumps", {}, {}, {"H10", "S9"}, {"S13", "S10", "S3", "D4"}, "S10", "S10", 3},
    {"void, over the higher of two trumps", {}, {}, {"H10", "S11", "S6"}, {"S9", "S12", "D4"}, "S12", "S12", 3},
    {"void, only the 2 and 5 of spades under the 9", {}, {}, {"H10", "S9"}, {"S5", "S2"}, "S2", "S2", 3},
    {"void, cannot over-trump: lowest of the longest side suit", {}, {}, {"H10", "S9"}, {"S2", "S5", "D9", "D4", "C3"},
     "D4", "D4", kNone},
    {"void, cannot over-trump: clubs over diamonds on a tie", {}, {}, {"H10", "S9"}, {"S2", "D9", "D4", "C7", "C3"},
     "C3", "C3", kNone},
    {"void, cannot over-trump: long spades are not a side suit", {}, {}, {"H10", "S9"}, {"S2", "S3", "S4", "S5", "D9"},
     "D9", "D9", kNone},
};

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

struct LeadCase {
  const char* name;
  Codes remembered;
  std::vector<int> trumped;
  Codes hand;
  const char* leads;
};

// Hands in which at most one suit qualifies: the random first suit changes nothing.
const LeadCase kLeadCases[] = {
    {"only clubs by its ace", {}, {}, {"C5", "C14", "D13", "D4", "H12", "H3", "H2", "S11", "S5"}, "C14"},
    {"the king of diamonds, its ace still out: the longest suit", {},
     {}, {"D13", "D5", "C12", "C4", "C3", "H11", "H2", "S10", "S9"}, "C3"},
    {"the king of diamonds once its ace is played", {"D14"},
     {}, {"D13", "D5", "C12", "C4", "C3", "H11", "H2", "S10", "S9"}, "D13"},
    {"the queen with only the ace played", {"H14"}, {}, {"H12", "H3", "D11", "D4", "D2", "C9", "S8"}, "D2"},
    {"the queen after the ace and king", {"H14", "H13"}, {}, {"H12", "H3", "D11", "D4", "D2", "C9", "S8"}, "H12"},
    {"the ace of a trumped suit", {}, {2}, {"C14", "C5", "D12", "D4", "D3", "H9"}, "D3"},
    {"spades by their ace", {}, {}, {"S14", "S3", "D12", "D4", "C11", "C5", "C2", "H10"}, "S14"},
    {"all unsafe: four spades, four hearts, three clubs, two diamonds", {}, {},
     {"S12", "S10", "S5", "S3", "H13", "H9", "H6", "H4", "C11", "C8", "C2", "D12", "D7"}, "H4"},
    {"all unsafe: diamonds and clubs tie, clubs", {}, {}, {"D12", "D5", "D3", "C11", "C6", "C4", "H13", "H9", "S8", "S4"},
     "C4"},
    {"all unsafe: single cards, the highest suit", {}, {}, {"D5", "H7", "C9"}, "H7"},
    {"a trumped suit still counts as the longest", {}, {3}, {"H14", "H5", "H3", "D12", "C11"}, "H3"},
};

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
