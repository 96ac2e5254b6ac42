#pragma once
// What the tests of the search bots share: hidden hands changed in ways a
// seat's view cannot tell, views compared field by field, and endgames with
// one right card.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "table/SeatView.h"
#include "table/ViewOfDeal.h"
#include "table/tests/CoreDeals.h"

namespace table::testing {

// The other seats' hands changed by swaps that the view cannot tell apart:
// each card goes only to a seat that may hold it, and every hand keeps its size.
inline DealState SwapHiddenCards(DealState deal, int seat, BotRandom& random) {
  for (int n = 0; n < 200; ++n) {
    const int a = random.Below(4), b = random.Below(4);
    const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
    if (a == seat || b == seat || a == b || !deal.hands[ia] || !deal.hands[ib]) continue;
    const int x = NthOf(deal.hands[ia], random.Below(CountOf(deal.hands[ia])));
    const int y = NthOf(deal.hands[ib], random.Below(CountOf(deal.hands[ib])));
    if ((deal.cannotHold[ib] & Bit(x)) || (deal.cannotHold[ia] & Bit(y))) continue;
    deal.hands[ia] ^= Bit(x) | Bit(y);
    deal.hands[ib] ^= Bit(x) | Bit(y);
  }
  return deal;
}

// Plays whole deals with the bot in every seat, failing at the first card the
// rules do not allow; `shape` may change each view before the bot sees it.
template <class Rules, class Bot, class Shape>
void ExpectOnlyLegalCardsThroughWholeDeals(Bot& bot, BotRandom& random, int deals, Shape shape) {
  for (int n = 0; n < deals; ++n) {
    DealState deal = ShuffledDeal(random, n % 4);
    for (auto& bid : deal.bids) bid = static_cast<std::int8_t>(Rules::kLowestBid + random.Below(4));
    while (!deal.Over()) {
      SeatView view = ViewOfDeal(deal, deal.Turn());
      shape(view);
      const int card = bot.Card(view, random.Next());
      ASSERT_TRUE(RulesCore<Rules>::LegalPlays(view.hand, view.trick) & Bit(card)) << "an illegal card";
      RulesCore<Rules>::Play(deal, card);
    }
  }
}

inline bool SameView(const SeatView& a, const SeatView& b) {
  return a.seat == b.seat && a.hand == b.hand && a.trick.cards == b.trick.cards && a.trick.bySeat == b.trick.bySeat &&
         a.trick.leader == b.trick.leader && a.trick.led == b.trick.led && a.memory.played == b.memory.played &&
         a.memory.trumpedSuits == b.memory.trumpedSuits && a.cannotHold == b.cannotHold && a.handSizes == b.handSizes &&
         a.bids == b.bids && a.tricksWon == b.tricksWon && a.tricksDone == b.tricksDone && a.playedBy == b.playedBy &&
         a.estimateBidders == b.estimateBidders;
}

// The last two tricks, everything else played; the others hold only low
// clubs, diamonds and hearts, and seat 0 needs one more trick for its bid.
struct EndFixture {
  const char* name;
  int leader;
  std::vector<std::string> board;  // from the leader on
  std::vector<std::string> hand;
  std::vector<std::string> others;  // seats 1, 2, 3 in turn, what they have left
  std::vector<std::string> emptySuits;  // suits no other seat holds (as shown by voids), e.g. "S"
  const char* best;
};


// The endgames with their right card.
inline const std::vector<EndFixture>& EndFixtures() {
  static const std::vector<EndFixture> fixtures = {
      // Leading the ace of hearts wins; the two of diamonds loses to the three and the ace then falls on a club.
      {"cashes its ace before it loses the lead", 0, {}, {"H14", "D2"}, {"C3", "C4", "C5", "C6", "C7", "D3"}, {"S", "H"}, "H14"},
      // Clubs led and not its suit: the ace thrown now is lost; kept, it takes the hearts led to the last trick.
      {"discards the small heart, not the ace", 2, {"C5", "C9"}, {"H14", "H2"}, {"H3", "H4", "H5", "H6"}, {"S", "C"}, "H2"},
      // Last on the ten of hearts (Call Bridge need not beat it): under it, the ace never wins, since no heart is left to lead.
      {"takes the trick last to play", 1, {"H10", "H5", "H7"}, {"H14", "H3"}, {"C3", "C4", "D3"}, {"S", "H"}, "H14"},
  };
  return fixtures;
}

// Seat 0's view of the endgame.
inline SeatView ViewOfEndgame(const EndFixture& f) {
  DealState deal;
  deal.tricksDone = 11;
  deal.tricksWon = {3, 3, 3, 2};
  deal.bids = {4, 3, 3, 2};
  deal.hands[0] = CardsOf(f.hand);
  // Deal the others' cards so that each seat holds what it has left after the trick so far.
  std::size_t next = 0;
  for (int s = 1; s < kSeats; ++s) {
    const bool played = (s - f.leader + 4) % 4 < static_cast<int>(f.board.size());
    for (int k = played ? 1 : 0; k < 2; ++k) deal.hands[static_cast<std::size_t>(s)] |= Bit(CardOf(f.others.at(next++)));
  }
  deal.trick.Clear(f.leader);
  for (std::size_t i = 0; i < f.board.size(); ++i) deal.trick.Add((f.leader + static_cast<int>(i)) % 4, CardOf(f.board[i]));
  deal.memory.played = kWholeDeck & ~CardsOf(f.hand) & ~CardsOf(f.others);
  for (int s = 1; s < kSeats; ++s)
    for (const auto& suit : f.emptySuits)
      deal.cannotHold[static_cast<std::size_t>(s)] |= SuitCards(static_cast<int>(std::string("SDCH").find(suit[0])));
  return ViewOfDeal(deal, 0);
}

}  // namespace table::testing
