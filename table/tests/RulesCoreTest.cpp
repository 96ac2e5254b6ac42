// The rules core alone, without a scene: the same rule tables the table's
// tests play through the real components, what a play shows about a hand,
// and whole deals of random legal plays that keep every card accounted for.

#include <gtest/gtest.h>

#include <string>

#include "table/RulesCore.h"
#include "table/tests/CoreDeals.h"
#include "table/tests/RuleCases.h"

namespace table::testing {
namespace {

std::string CodeOf(int card) {
  if (card == kNoCard) return "-";
  std::string code(1, "SDCH"[SuitOfCard(card)]);
  code += std::to_string(ValueOfCard(card));
  return code;
}
// The trick laid from `leader` on, in playing order.
Trick TrickOf(int leader, const Codes& codes) {
  Trick trick;
  trick.leader = static_cast<std::int8_t>(leader);
  for (std::size_t i = 0; i < codes.size(); ++i) trick.Add((leader + static_cast<int>(i)) % 4, CardOf(codes[i]));
  return trick;
}
BotMemory MemoryOf(const Codes& remembered, const std::vector<int>& trumped, const Trick& trick) {
  BotMemory memory;
  memory.played = CardsOf(remembered) | trick.cards;  // the board's cards have landed too
  for (int suit : trumped) memory.MarkTrumped(suit);
  return memory;
}

template <class Rules>
class RulesCoreTest : public ::testing::Test {
 protected:
  using Core = RulesCore<Rules>;
  static constexpr bool kCallBreak = Rules::kIsCallBreak;
};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(RulesCoreTest, Games);

TYPED_TEST(RulesCoreTest, LegalPlaysFollowTheTables) {
  for (const auto& c : kLegalCases) {
    SCOPED_TRACE(c.name);
    Trick trick = TrickOf(0, c.board);
    if (c.led >= 0) trick.led = static_cast<std::int8_t>(c.led);
    const CardSet legal = TestFixture::Core::LegalPlays(CardsOf(c.hand), trick);
    EXPECT_EQ(legal, CardsOf(TestFixture::kCallBreak ? c.callBreak : c.callBridge));
  }
}

TYPED_TEST(RulesCoreTest, TrickWinnersFollowTheTables) {
  for (const auto& c : kTricks) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TestFixture::Core::TrickWinner(TrickOf(c.leader, c.cards)), c.winner);
  }
}

TYPED_TEST(RulesCoreTest, EstimatesFollowTheTables) {
  for (const auto& c : kEstimates) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TestFixture::Core::BidEstimate(CardsOf(c.hand)), c.estimate);
  }
  EXPECT_EQ(TestFixture::Core::BidEstimate(0), 2) << "never less than 2";
}

TYPED_TEST(RulesCoreTest, AFollowingNormalBotPlaysByTheTables) {
  for (const auto& c : kFollowCases) {
    SCOPED_TRACE(c.name);
    const Trick trick = TrickOf(0, c.board);
    const BotMemory memory = MemoryOf(c.remembered, c.trumped, trick);
    const BotPlay play = TestFixture::Core::NormalFollow(CardsOf(c.hand), trick, memory);
    EXPECT_EQ(CodeOf(play.card), TestFixture::kCallBreak ? c.callBreak : c.callBridge);
    EXPECT_EQ(play.marksLedTrumped, c.marks != kNone);
    if (c.marks != kNone) {
      EXPECT_EQ(c.marks, trick.led);
    }
  }
}

TYPED_TEST(RulesCoreTest, ALeadingNormalBotPlaysByTheTablesWhateverTheFirstSuit) {
  for (const auto& c : kLeadCases) {
    for (int first = 0; first < 4; ++first) {
      std::string scope = c.name;
      scope += ", first suit ";
      scope += std::to_string(first);
      SCOPED_TRACE(scope);
      const BotPlay play = TestFixture::Core::NormalLead(CardsOf(c.hand), MemoryOf(c.remembered, c.trumped, {}), first);
      EXPECT_EQ(CodeOf(play.card), c.leads);
      EXPECT_FALSE(play.marksLedTrumped);
    }
  }
  // Masters in clubs and hearts: the first suit tried decides, going round.
  const CardSet hand = CardsOf({"C14", "C3", "H14", "H5", "D12", "D4", "S9", "S2"});
  const char* bySuit[] = {"C14", "C14", "C14", "H14"};
  for (int first = 0; first < 4; ++first)
    EXPECT_EQ(CodeOf(TestFixture::Core::NormalLead(hand, {}, first).card), bySuit[first]) << first;
}

// What a play shows: following without beating where beating is required,
// a void, a void without trumping, a trump under the board's trump.
TYPED_TEST(RulesCoreTest, APlayShowsWhatTheHandCannotHold) {
  const struct {
    const char* name;
    Codes board;
    const char* played;
    Codes absentCallBreak;
    Codes absentCallBridge;
  } cases[] = {
      {"leading shows nothing", {}, "H5", {}, {}},
      {"following under the queen", {"H7", "H12"}, "H3", {"H13", "H14"}, {}},
      {"following over the queen", {"H7", "H12"}, "H13", {}, {}},
      {"following a trumped trick: nothing to beat", {"H7", "S2"}, "H3", {}, {}},
      {"a trump on a heart lead: void in hearts",
       {"H7"}, "S2",
       {"H2", "H3", "H4", "H5", "H6", "H7", "H8", "H9", "H10", "H11", "H12", "H13", "H14"},
       {"H2", "H3", "H4", "H5", "H6", "H7", "H8", "H9", "H10", "H11", "H12", "H13", "H14"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CardSet absent = TestFixture::Core::RevealedAbsent(TrickOf(0, c.board), CardOf(c.played));
    EXPECT_EQ(absent, CardsOf(TestFixture::kCallBreak ? c.absentCallBreak : c.absentCallBridge));
  }
  const CardSet hearts = SuitCards(3), spades = SuitCards(0);
  EXPECT_EQ(TestFixture::Core::RevealedAbsent(TrickOf(0, {"H7"}), CardOf("D4")), hearts | spades)
      << "a discard with no trump down: no hearts and no spades";
  EXPECT_EQ(TestFixture::Core::RevealedAbsent(TrickOf(0, {"H7", "S9"}), CardOf("D4")),
            hearts | CardsOf({"S10", "S11", "S12", "S13", "S14"}))
      << "a discard over a trump: no trump above it";
  EXPECT_EQ(TestFixture::Core::RevealedAbsent(TrickOf(0, {"H7", "S9"}), CardOf("S4")),
            hearts | CardsOf({"S10", "S11", "S12", "S13", "S14"}))
      << "an under-trump: no trump above the board's";
}

// Random legal deals: every card is played once, thirteen tricks are won in
// all, each trick goes to its winner, and no play contradicts what the seat
// had shown it could not hold.
TYPED_TEST(RulesCoreTest, RandomLegalDealsKeepEveryCardAccountedFor) {
  BotRandom random(3);
  for (int deal = 0; deal < 500; ++deal) {
    DealState state = ShuffledDeal(random, deal % 4);
    while (!state.Over()) {
      const int seat = state.Turn();
      const CardSet hand = state.hands[static_cast<std::size_t>(seat)];
      ASSERT_EQ(hand & state.cannotHold[static_cast<std::size_t>(seat)], 0u) << "a seat held what it had shown it lacked";
      const CardSet legal = TestFixture::Core::LegalPlays(hand, state.trick);
      ASSERT_NE(legal, 0u);
      ASSERT_EQ(legal & ~hand, 0u);
      const Trick before = state.trick;
      const int card = NthOf(legal, random.Below(CountOf(legal)));
      TestFixture::Core::Play(state, card);
      if (before.count == 3) {
        Trick full = before;
        full.Add(seat, card);
        EXPECT_EQ(state.trick.leader, TestFixture::Core::TrickWinner(full));
        EXPECT_EQ(state.trick.count, 0);
      }
    }
    int tricks = 0;
    for (int seat = 0; seat < 4; ++seat) {
      EXPECT_EQ(state.hands[static_cast<std::size_t>(seat)], 0u);
      tricks += state.tricksWon[static_cast<std::size_t>(seat)];
    }
    EXPECT_EQ(tricks, 13);
    EXPECT_EQ(state.memory.played, kWholeDeck);
  }
}

// Four Normal bots: every card they choose is legal, and the suit they mark
// trumped is exactly the one any bot marks, a trump from a hand void in the led suit.
TYPED_TEST(RulesCoreTest, NormalBotsPlayLegallyAndMarkTrumpsAsAnyBotDoes) {
  BotRandom random(5);
  for (int deal = 0; deal < 300; ++deal) {
    DealState state = ShuffledDeal(random, deal % 4);
    while (!state.Over()) {
      const CardSet hand = state.hands[static_cast<std::size_t>(state.Turn())];
      const BotPlay play = TestFixture::Core::NormalCard(hand, state.trick, state.memory,
                                                         [&random] { return random.Below(4); });
      ASSERT_NE(TestFixture::Core::LegalPlays(hand, state.trick) & Bit(play.card), 0u) << CodeOf(play.card);
      ASSERT_EQ(play.marksLedTrumped, TestFixture::Core::MarksTrumped(hand, state.trick, play.card));
      if (play.marksLedTrumped) state.memory.MarkTrumped(state.trick.led);
      TestFixture::Core::Play(state, play.card);
    }
  }
}

TYPED_TEST(RulesCoreTest, ScoringOfAMadeAndAMissedBid) {
  using Number = typename TypeParam::Number;
  Number total = 0, bid = 3;
  EXPECT_FALSE(TestFixture::Core::ScoreSeat(total, bid, 2, 1));
  EXPECT_EQ(total, Number(-3));
  total = 0;
  bid = 3;
  EXPECT_TRUE(TestFixture::Core::ScoreSeat(total, bid, 4, 1));
  EXPECT_EQ(total, TestFixture::kCallBreak ? Number(3.1f) : Number(3));
}

}  // namespace
}  // namespace table::testing
