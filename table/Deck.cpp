/*
 * Shuffles the deck in place and deals it as consecutive blocks of thirteen, so the order left by
 * the last pass fixes every hand. ShuffleCard must run before dealing, because its validity test
 * reads the same first block that DistributeCards gives to index 0.
 */
#include "table/Deck.h"

#include <utility>

#include "engine/Engine.h"
#include "table/CBPlayerCards.h"
#include "table/Rules.h"

namespace table {

template <class Rules>
void DeckT<Rules>::ShufflePass() {
  const int n = static_cast<int>(allCards.size());
  // Range excludes its upper bound, so i + 1 lets a card also stay where it is.
  for (int i = n - 1; i >= 1; --i) std::swap(allCards[i], allCards[engine_.random.Range(0, i + 1)]);
  ++passes_;
}

template <class Rules>
void DeckT<Rules>::ShuffleCard() {
  passes_ = 0;
  ShufflePass();
  for (int extra = 0; extra < 10 && !CheckIfShuffleIsValidForPlaying(); ++extra) {
    if constexpr (Rules::kLogsReshuffles) engine_.log.Debug("ReSuffle");
    ShufflePass();
  }
}

template <class Rules>
bool DeckT<Rules>::CheckIfShuffleIsValidForPlaying() const {
  int spades = 0;
  bool highSpade = false;
  for (std::size_t i = 0; i < 13 && i < allCards.size(); ++i) {
    if (allCards[i]->cardType != kTrumpSuit) continue;
    ++spades;
    // A lone spade of value 11 fails and one of value 12 passes.
    highSpade |= allCards[i]->cardValue >= 12;
  }
  return spades > 1 || (spades == 1 && highSpade);
}

template <class Rules>
void DeckT<Rules>::DistributeCards(int playerIndex, CBPlayerCardsT<Rules>& playerCards) {
  // Index 2 takes positions 26 to 38.
  const std::size_t first = static_cast<std::size_t>(kCardsPerHand * playerIndex);
  for (std::size_t i = first; i < first + kCardsPerHand && i < allCards.size(); ++i)
    playerCards.InitializePlayerCards(*allCards[i]);
}

template class DeckT<CallBreakRules>;
template class DeckT<CallBridgeRules>;

}  // namespace table
