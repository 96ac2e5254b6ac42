#include "table/RulesCore.h"

#include <type_traits>

#include "common/SaturatingAdd.h"

namespace table {
namespace {

constexpr CardSet kTrumps = SuitCards(kTrumpSuit);

// The highest card of a suit within the set (kNoCard when none).
int HighestOfSuit(CardSet cards, int suit) { return HighestOf(cards & SuitCards(suit)); }
int LowestOfSuit(CardSet cards, int suit) { return LowestOf(cards & SuitCards(suit)); }

// The cards of the set above `card` in its suit; every card of the suit when there is no card to beat.
CardSet Beating(CardSet cards, int suit, int card) {
  return cards & (card == kNoCard ? SuitCards(suit) : HigherOfSuit(card));
}

// The suit with the most cards, ties to the higher suit; -1 for none.
int LongestSuit(CardSet hand, bool skipTrumps) {
  int best = 1, chosen = -1;
  for (int suit = 0; suit < 4; ++suit) {
    if (skipTrumps && suit == kTrumpSuit) continue;
    const int count = CountOf(hand & SuitCards(suit));
    if (count >= best) {
      best = count;
      chosen = suit;
    }
  }
  return chosen;
}

// No higher card of the suit is on the board.
bool SafeOnBoard(const Trick& trick, int card) {
  return ValueOfCard(card) == 14 || (trick.cards & HigherOfSuit(card)) == 0;
}
// Every higher card of the suit has been played, and none of them lies on the board.
bool SafeToPlayBig(const Trick& trick, const BotMemory& memory, int card) {
  if (ValueOfCard(card) == 14) return true;
  return (HigherOfSuit(card) & ~memory.played) == 0 && SafeOnBoard(trick, card);
}
// The lowest card of the suit above the board's highest of that suit.
int LowestBeating(CardSet hand, const Trick& trick, int suit) {
  const int beating = LowestOf(Beating(hand, suit, HighestOfSuit(trick.cards, suit)));
  return beating == kNoCard ? LowestOfSuit(hand, suit) : beating;
}

}  // namespace

template <class Rules>
CardSet RulesCore<Rules>::LegalPlays(CardSet hand, const Trick& trick) {
  if (trick.count == 0 || trick.led < 0) return hand;
  const int led = trick.led;
  const bool boardTrumped = (trick.cards & kTrumps) != 0;
  if (const CardSet ofLed = hand & SuitCards(led)) {
    if (!Rules::kFollowerMustBeat || (boardTrumped && led != kTrumpSuit)) return ofLed;
    const CardSet beating = Beating(ofLed, led, HighestOfSuit(trick.cards, led));
    return beating ? beating : ofLed;
  }
  const CardSet trumps = hand & kTrumps;
  if (!trumps) return hand;
  if (!boardTrumped) return trumps;
  const CardSet overTrumps = Beating(trumps, kTrumpSuit, HighestOfSuit(trick.cards, kTrumpSuit));
  return overTrumps ? overTrumps : hand;
}

template <class Rules>
int RulesCore<Rules>::TrickWinner(const Trick& trick) {
  const int suit = (trick.cards & kTrumps) ? kTrumpSuit : trick.led;
  const int best = suit < 0 ? kNoCard : HighestOfSuit(trick.cards, suit);
  for (int seat = 0; seat < 4; ++seat)
    if (best != kNoCard && trick.bySeat[static_cast<std::size_t>(seat)] == best) return seat;
  return 0;
}

template <class Rules>
int RulesCore<Rules>::BidEstimate(CardSet hand) {
  const auto honoursOf = [](CardSet cards) {
    int n = 0;
    for (int suit = 0; suit < 4; ++suit)
      n += ((cards >> CardIndex(suit, 14)) & 1) + ((cards >> CardIndex(suit, 13)) & 1);
    return n;
  };
  const int trumpHonours = honoursOf(hand & kTrumps);
  int spare = CountOf(hand & kTrumps) - trumpHonours;
  int estimate = honoursOf(hand);
  for (int suit : {1, 2, 3}) {  // diamonds, clubs, hearts
    if (CountOf(hand & SuitCards(suit)) < 3 && spare > 2) {
      ++estimate;
      --spare;
    }
  }
  return estimate <= 2 ? 2 : estimate;
}

template <class Rules>
BotPlay RulesCore<Rules>::NormalLead(CardSet hand, const BotMemory& memory, int firstSuit) {
  for (int k = 0; k < 4; ++k) {
    const int suit = (firstSuit + k) & 3;
    const int highest = HighestOfSuit(hand, suit);
    if (highest == kNoCard || memory.Trumped(suit)) continue;
    if (SafeToPlayBig(Trick{}, memory, highest)) return {highest};
  }
  return {LowestOfSuit(hand, LongestSuit(hand, false))};
}

template <class Rules>
BotPlay RulesCore<Rules>::NormalFollow(CardSet hand, const Trick& trick, const BotMemory& memory) {
  const int led = trick.led;
  const CardSet ofLed = hand & SuitCards(led);
  const bool boardTrumped = (trick.cards & kTrumps) != 0;
  // Not safe to lead the trick: Call Break still beats the board cheaply when it can.
  const auto notSafe = [&]() -> BotPlay {
    if (!Rules::kBotMustBeatWhenNotSafe || (boardTrumped && led != kTrumpSuit)) return {LowestOf(ofLed)};
    const int highest = HighestOfSuit(trick.cards, led);
    return {HighestOf(ofLed) > highest ? LowestBeating(hand, trick, led) : LowestOf(ofLed)};
  };
  if (CountOf(ofLed) == 1) return {HighestOf(ofLed)};
  if (ofLed) {
    const int biggest = HighestOf(ofLed);
    const bool trumped = memory.Trumped(led);
    if (trick.count < 3) return SafeToPlayBig(trick, memory, biggest) && !trumped ? BotPlay{biggest} : notSafe();
    return SafeOnBoard(trick, biggest) && !trumped ? BotPlay{LowestBeating(hand, trick, led)} : notSafe();
  }
  // Void in the led suit.
  if (!(hand & kTrumps)) return {LowestOfSuit(hand, LongestSuit(hand, false))};
  if (!boardTrumped) return {LowestOfSuit(hand, kTrumpSuit), true};
  const int boardTrump = HighestOfSuit(trick.cards, kTrumpSuit);
  if (Beating(hand, kTrumpSuit, boardTrump)) return {LowestBeating(hand, trick, kTrumpSuit), true};
  const int discard = LongestSuit(hand, true);
  if (discard >= 0) return {LowestOfSuit(hand, discard)};
  return {LowestOfSuit(hand, kTrumpSuit), true};
}

template <class Rules>
CardSet RulesCore<Rules>::RevealedAbsent(const Trick& trick, int card) {
  if (trick.count == 0 || trick.led < 0) return 0;
  const int led = trick.led;
  const bool boardTrumped = (trick.cards & kTrumps) != 0;
  if (SuitOfCard(card) == led) {
    // Following without beating where the rule asks to beat: no card above the board's highest.
    if (!Rules::kFollowerMustBeat || (boardTrumped && led != kTrumpSuit)) return 0;
    const int highest = HighestOfSuit(trick.cards, led);
    return card < highest ? HigherOfSuit(highest) : 0;
  }
  CardSet absent = SuitCards(led);
  const int boardTrump = HighestOfSuit(trick.cards, kTrumpSuit);
  if (SuitOfCard(card) == kTrumpSuit) {
    if (boardTrump != kNoCard && card < boardTrump) absent |= HigherOfSuit(boardTrump);
  } else {
    absent |= boardTrump == kNoCard ? kTrumps : HigherOfSuit(boardTrump);
  }
  return absent;
}

template <class Rules>
void RulesCore<Rules>::Play(DealState& deal, int card) {
  const int seat = deal.Turn();
  auto& cannot = deal.cannotHold[static_cast<std::size_t>(seat)];
  cannot |= RevealedAbsent(deal.trick, card);
  deal.hands[static_cast<std::size_t>(seat)] &= ~Bit(card);
  deal.playedBy[static_cast<std::size_t>(seat)] |= Bit(card);
  deal.memory.played |= Bit(card);
  deal.trick.Add(seat, card);
  if (deal.trick.count < 4) return;
  const int winner = TrickWinner(deal.trick);
  ++deal.tricksWon[static_cast<std::size_t>(winner)];
  ++deal.tricksDone;
  deal.trick.Clear(winner);
}

template <class Rules>
bool RulesCore<Rules>::ScoreSeat(Number& total, Number& bidCall, int tricks, int dealsFinished) {
  if (static_cast<Number>(tricks) < bidCall) {
    if constexpr (std::is_integral_v<Number>) total = Common::SaturatingAdd(total, -bidCall);
    else total -= bidCall;
    return false;
  }
  if constexpr (std::is_integral_v<Number>) {
    // Whole points add the same whatever the total: score onto 0, then add within int's range.
    Number points = 0;
    Rules::ScoreMadeBid(points, bidCall, tricks, dealsFinished);
    total = Common::SaturatingAdd(total, points);
  } else {
    Rules::ScoreMadeBid(total, bidCall, tricks, dealsFinished);
  }
  return true;
}

template struct RulesCore<CallBreakRules>;
template struct RulesCore<CallBridgeRules>;

}  // namespace table
