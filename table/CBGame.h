#pragma once
// The trick engine: asks the seats for their cards one at a time, keeps the
// current trick, decides who wins it, remembers the cards played in the deal
// for the bots, and ends the deal after thirteen tricks, moving the dealer on.

#include <array>
#include <vector>

#include "engine/Component.h"
#include "engine/Instance.h"
#include "table/CBPlayerCards.h"
#include "table/DealState.h"
#include "table/SeatView.h"

namespace table {

template <class Rules>
class CBPlayerT;

template <class Rules>
class CBGameT : public engine::Component, public engine::ScreenInstance<CBGameT<Rules>> {
 public:
  explicit CBGameT(engine::Engine& e);
  void Awake() override { this->ClaimInstance(this); }

  std::vector<CBPlayerT<Rules>*> players;
  int roundCount = 0;
  int dealerIndex = 0;
  int handCount = 0;
  // The cards played in the deal and the suits a bot trumped, which the bots keep in mind.
  BotMemory memory;
  // What each seat's plays have shown it cannot hold.
  std::array<CardSet, 4> cannotHold{};
  // The cards each seat has played in the deal.
  std::array<CardSet, 4> playedBy{};
  Board currentCardsOnBoard;
  TrickCards savingCardForWinnerDecider{};
  int currentRoundPlayingCardType = -1;
  int Trumph = 0;

  // Asks the next seat, decides a full trick, or ends the deal.
  void RoundStart(int playerIndex, bool startOfRound);
  void SetCurrentCardsOnBoard(Card& card, int playerIndex);
  void MemorizingPlayedCards(int cardType, float cardValue);
  void SetCurrentRoundCardType(int cardType) { currentRoundPlayingCardType = cardType; }
  bool IsCardAlreadyPlayed(int cardType, float cardValue) const;
  bool IsCurrentSuitIsTrumphed(int cardType) const { return memory.Trumped(cardType & 3); }
  void SetCurrentSuitTrumphed(int cardType) { memory.MarkTrumped(cardType); }
  // The current trick as the rules see it.
  Trick CurrentTrick() const;
  // What the seat can know of the deal now: its hand and what the table has shown.
  SeatView ViewOf(int seat) const;
  // The winner's seat of the current trick (any trump beats the led suit).
  int TrickWinner() const;
  void FindWinner();
  void ResetForNewHand();
  void ResetForNewRound();
};

}  // namespace table
