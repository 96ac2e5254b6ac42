#include "table/CBGame.h"

#include <algorithm>

#include "engine/Engine.h"
#include "table/CBGameManager.h"
#include "table/CBPlayer.h"
#include "table/CBScoreboardUiManager.h"
#include "table/CBUiManager.h"
#include "table/Rules.h"
#include "table/TableWatch.h"

namespace table {

template <class Rules>
CBGameT<Rules>::CBGameT(engine::Engine& e) : Component(e) {
  currentCardsOnBoard.reserve(kSeats);
  for (auto* list : {&spadesPlayedCards, &diamondPlayedCards, &clubPlayedCards, &heartsPlayedCards})
    list->reserve(kCardsPerHand);
}

template <class Rules>
void CBGameT<Rules>::RoundStart(int playerIndex, bool startOfRound) {
  CBUiManagerT<Rules>::instance->ShowPlayerGlowParticle(-1, true);
  if (handCount > 3 && roundCount <= 12) {
    FindWinner();
    return;
  }
  if (handCount <= 3 && roundCount <= 12) {
    int seat = startOfRound ? dealerIndex + 1 : playerIndex;
    if (seat == 4) seat = 0;
    auto& hand = *players[static_cast<std::size_t>(seat)]->playerCards;
    if (seat != 0) hand.PlayCards(currentRoundPlayingCardType, currentCardsOnBoard);
    else hand.WhichCardsAreValidForPlaying(currentRoundPlayingCardType, currentCardsOnBoard, roundCount);
    ++handCount;
    return;
  }
  ResetForNewRound();
}

template <class Rules>
void CBGameT<Rules>::SetCurrentCardsOnBoard(Card& card, int playerIndex) {
  savingCardForWinnerDecider[static_cast<std::size_t>(playerIndex)] = &card;
  currentCardsOnBoard.push_back(&card);
}

template <class Rules>
std::vector<float>& CBGameT<Rules>::PlayedList(int cardType) {
  switch (cardType) {
    case 0: return spadesPlayedCards;
    case 1: return diamondPlayedCards;
    case 2: return clubPlayedCards;
    default: return heartsPlayedCards;
  }
}

template <class Rules>
const std::vector<float>& CBGameT<Rules>::PlayedList(int cardType) const {
  return const_cast<CBGameT*>(this)->PlayedList(cardType);
}

template <class Rules>
void CBGameT<Rules>::MemorizingPlayedCards(int cardType, float cardValue) {
  if (cardType >= 0 && cardType <= 3) PlayedList(cardType).push_back(cardValue);
}

template <class Rules>
bool CBGameT<Rules>::IsCardAlreadyPlayed(int cardType, float cardValue) const {
  const auto& list = PlayedList(cardType);
  return std::find(list.begin(), list.end(), cardValue) != list.end();
}

template <class Rules>
int CBGameT<Rules>::TrickWinner() const {
  const auto& cards = savingCardForWinnerDecider;
  const bool trumped = std::any_of(cards.begin(), cards.end(), [this](const Card* c) { return c && c->cardType == Trumph; });
  const int suit = trumped ? Trumph : currentRoundPlayingCardType;
  int best = 0;
  float bestValue = 0;
  for (int seat = 0; seat < static_cast<int>(currentCardsOnBoard.size()) && seat < kSeats; ++seat) {
    const Card* card = cards[static_cast<std::size_t>(seat)];
    if (card && card->cardType == suit && card->cardValue > bestValue) {
      best = seat;
      bestValue = card->cardValue;
    }
  }
  return best;
}

template <class Rules>
void CBGameT<Rules>::FindWinner() {
  const int winner = TrickWinner();
  TellWatch(&TableObserver::TrickWon, winner);
  auto& hand = *players[static_cast<std::size_t>(winner)]->playerCards;
  StartSequence(hand.CardTakeAwayAnim(savingCardForWinnerDecider, winner));
}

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
  suitTrumphed.fill(false);
  for (auto* list : {&spadesPlayedCards, &diamondPlayedCards, &clubPlayedCards, &heartsPlayedCards}) list->clear();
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
