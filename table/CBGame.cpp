#include "table/CBGame.h"

#include "engine/Engine.h"
#include "table/CBGameManager.h"
#include "table/CBPlayer.h"
#include "table/CBScore.h"
#include "table/CBScoreboardUiManager.h"
#include "table/CBUiManager.h"
#include "table/Rules.h"
#include "table/RulesCore.h"
#include "table/TableWatch.h"

namespace table {
template <class Rules>
CBGameT<Rules>::CBGameT(engine::Engine& e) : Component(e) {
  currentCardsOnBoard.reserve(kSeats);
}

template <class Rules>
void CBGameT<Rules>::RoundStart(int playerIndex, bool startOfRound) {
  CBUiManagerT<Rules>::instance->ShowPlayerGlowParticle(-1, true);
  if (handCount > 3 && roundCount <= 12) {
    FindWinner();
    return;
  }
  if (handCount <= 3 && roundCount <= 12) {
    // At the start of a deal the seat after the dealer leads and playerIndex is ignored. Either
    // value can run one past the last seat: with dealer 3 the sum is 4, which wraps to seat 0.
    int seat = startOfRound ? dealerIndex + 1 : playerIndex;
    if (seat == 4) seat = 0;
    auto& hand = *players[static_cast<std::size_t>(seat)]->playerCards;
    if (seat != 0) hand.PlayCards(currentRoundPlayingCardType, currentCardsOnBoard);
    else hand.WhichCardsAreValidForPlaying(currentRoundPlayingCardType, currentCardsOnBoard, roundCount);
    // Counts the seat as asked, not its card as landed, so the call after the fourth landing finds
    // 4 and decides the trick.
    ++handCount;
    return;
  }
  ResetForNewRound();
}

template <class Rules>
void CBGameT<Rules>::SetCurrentCardsOnBoard(Card& card, int playerIndex) {
  const Trick before = CurrentTrick();
  cannotHold[static_cast<std::size_t>(playerIndex & 3)] |= RulesCore<Rules>::RevealedAbsent(before, CardIndexOf(card));
  playedBy[static_cast<std::size_t>(playerIndex & 3)] |= Bit(CardIndexOf(card));
  savingCardForWinnerDecider[static_cast<std::size_t>(playerIndex)] = &card;
  currentCardsOnBoard.push_back(&card);
}

// A suit outside 0 to 3 is ignored, as it has no bit in the card set.
template <class Rules>
void CBGameT<Rules>::MemorizingPlayedCards(int cardType, float cardValue) {
  if (cardType >= 0 && cardType <= 3) memory.played |= Bit(CardIndex(cardType, static_cast<int>(cardValue)));
}

template <class Rules>
bool CBGameT<Rules>::IsCardAlreadyPlayed(int cardType, float cardValue) const {
  return cardType >= 0 && cardType <= 3 && memory.Played(CardIndex(cardType, static_cast<int>(cardValue)));
}

template <class Rules>
Trick CBGameT<Rules>::CurrentTrick() const {
  Trick trick;
  for (int seat = 0; seat < kSeats; ++seat)
    if (const Card* card = savingCardForWinnerDecider[static_cast<std::size_t>(seat)]) {
      trick.cards |= Bit(CardIndexOf(*card));
      trick.bySeat[static_cast<std::size_t>(seat)] = static_cast<std::int8_t>(CardIndexOf(*card));
    }
  trick.count = static_cast<std::int8_t>(currentCardsOnBoard.size());
  // Both records hold the same card pointers, so the leader is the seat whose saved card is the
  // first one on the board.
  for (int seat = 0; seat < kSeats; ++seat)
    if (!currentCardsOnBoard.empty() && savingCardForWinnerDecider[static_cast<std::size_t>(seat)] == currentCardsOnBoard.front())
      trick.leader = static_cast<std::int8_t>(seat);
  trick.led = static_cast<std::int8_t>(currentCardsOnBoard.empty() ? -1 : currentCardsOnBoard.front()->cardType);
  return trick;
}

template <class Rules>
SeatView CBGameT<Rules>::ViewOf(int seat) const {
  SeatView view;
  view.seat = seat;
  view.trick = CurrentTrick();
  // Before the first card the seat after the dealer leads; later an empty
  // board is led by the seat asking, whose turn it is.
  if (view.trick.count == 0) view.trick.leader = static_cast<std::int8_t>(memory.played ? seat : NextSeat(dealerIndex));
  view.memory = memory;
  view.cannotHold = cannotHold;
  view.playedBy = playedBy;
  view.tricksDone = static_cast<std::int8_t>(roundCount);
  for (std::size_t s = 0; s < players.size() && s < 4; ++s)
    view.handSizes[s] = static_cast<std::int8_t>(players[s]->playerCards->allCardsInfo.size());
  if (seat >= 0 && seat < static_cast<int>(players.size()))
    view.hand = players[static_cast<std::size_t>(seat)]->playerCards->cards;
  if (const auto* board = CBScoreboardUiManagerT<Rules>::instance.get()) view.dealsFinished = board->AllCardPlayCount;
  view.withBids = !(Rules::kFirstDealWithoutBids && view.dealsFinished == 0);
  // The player's own seat is nobody's to read; the bots' levels are on their plates.
  for (std::size_t s = 1; s < players.size() && s < 4; ++s) {
    const Common::BotLevel level = players[s]->botLevel;
    if (level == Common::BotLevel::Easy || level == Common::BotLevel::Normal)
      view.estimateBidders = static_cast<std::uint8_t>(view.estimateBidders | (1u << s));
  }
  if (const auto* score = CBScoreT<Rules>::instance.get())
    for (std::size_t s = 0; s < 4; ++s) {
      view.bids[s] = static_cast<std::int8_t>(score->currentRoundBidCall[s]);
      view.tricksWon[s] = static_cast<std::int8_t>(score->currentRoundAchieveBidAmount[s]);
      view.totals[s] = static_cast<float>(score->playerTotalScores[s]);
    }
  return view;
}

template <class Rules>
int CBGameT<Rules>::TrickWinner() const {
  Trick trick = CurrentTrick();
  trick.led = static_cast<std::int8_t>(currentRoundPlayingCardType);
  return RulesCore<Rules>::TrickWinner(trick);
}

template <class Rules>
void CBGameT<Rules>::FindWinner() {
  const int winner = TrickWinner();
  TellWatch(&TableObserver::TrickWon, winner);
  auto& hand = *players[static_cast<std::size_t>(winner)]->playerCards;
  // The cards are passed by value, so the sequence keeps its own copy of the trick across its
  // waits.
  StartSequence(hand.CardTakeAwayAnim(savingCardForWinnerDecider, winner));
}

// Clears the trick but keeps memory and cannotHold, which last for the deal. After the thirteenth
// trick roundCount becomes 13, and the next RoundStart ends the deal.
template <class Rules>
void CBGameT<Rules>::ResetForNewHand() {
  currentCardsOnBoard.clear();
  savingCardForWinnerDecider.fill(nullptr);
  handCount = 0;
  currentRoundPlayingCardType = -1;
  ++roundCount;
}

template <class Rules>
void CBGameT<Rules>::ResetForNewRound() {
  currentCardsOnBoard.clear();
  savingCardForWinnerDecider.fill(nullptr);
  memory = BotMemory{};
  cannotHold.fill(0);
  playedBy.fill(0);
  handCount = 0;
  currentRoundPlayingCardType = -1;
  roundCount = 0;
  dealerIndex = dealerIndex + 1 > 3 ? 0 : dealerIndex + 1;
  CBGameManagerT<Rules>::instance->OnDealFinished();
  CBScoreboardUiManagerT<Rules>::instance->ShowScoreboard();
}

template class CBGameT<CallBreakRules>;
template class CBGameT<CallBridgeRules>;

}  // namespace table
