#pragma once
// Every rule of a deal, once, over the rules type of a game and knowing
// nothing of the scene: which cards may be played, who wins a trick, the
// hand-strength estimate, the Normal bots' choice of card, what a play shows
// about a hand, and a seat's score for the deal. The table's components call
// these for each rule decision; the bots' searches play whole deals on them.

#include "table/CardSet.h"
#include "table/DealState.h"
#include "table/Rules.h"

namespace table {

// A bot's card, and whether choosing it marks the led suit as trumped.
struct BotPlay {
  int card = kNoCard;
  bool marksLedTrumped = false;
};

template <class Rules>
struct RulesCore {
  using Number = typename Rules::Number;

  // The cards of the hand that may be played on the trick.
  static CardSet LegalPlays(CardSet hand, const Trick& trick);
  // The seat whose card takes a full trick: the highest trump, else the highest of the led suit.
  static int TrickWinner(const Trick& trick);
  // Aces and kings, plus one for each short side suit while spare spades last; at least 2.
  static int BidEstimate(CardSet hand);

  // The Normal bot's card: leading, it tries the suits from firstSuit on for a
  // master card (drawn by the caller only when leading), else the lowest of its longest suit.
  static BotPlay NormalLead(CardSet hand, const BotMemory& memory, int firstSuit);
  // The Normal bot's card on a trick that has been led.
  static BotPlay NormalFollow(CardSet hand, const Trick& trick, const BotMemory& memory);
  template <class DrawSuit>
  static BotPlay NormalCard(CardSet hand, const Trick& trick, const BotMemory& memory, DrawSuit&& drawFirstSuit) {
    if (trick.count == 0) return NormalLead(hand, memory, drawFirstSuit());
    return NormalFollow(hand, trick, memory);
  }

  // Whether a bot's card marks the led suit as trumped: a trump from a hand void in the led suit.
  static bool MarksTrumped(CardSet hand, const Trick& trick, int card) {
    return trick.count > 0 && trick.led != kTrumpSuit && SuitOfCard(card) == kTrumpSuit &&
           (hand & SuitCards(trick.led)) == 0;
  }
  // The cards a seat shows it cannot hold by playing `card` on the trick.
  static CardSet RevealedAbsent(const Trick& trick, int card);
  // Plays the card of the seat whose turn it is; a full trick goes to its
  // winner, who leads the next one.
  static void Play(DealState& deal, int card);

  // Scores one seat's deal onto its total; false when the bid was not made.
  // The deal's points stay in bidCall when made.
  static bool ScoreSeat(Number& total, Number& bidCall, int tricks, int dealsFinished);
};

}  // namespace table
