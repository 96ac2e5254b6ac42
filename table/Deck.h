#pragma once
// The table's 52 cards in deck order: reshuffled before every deal until the
// human's thirteen cards hold a usable trump (at most 11 passes), then dealt
// thirteen to each seat.

#include <vector>

#include "common/IndivisualCardInfo.h"
#include "engine/Component.h"

namespace table {

template <class Rules>
class CBPlayerCardsT;

template <class Rules>
class DeckT : public engine::Component {
 public:
  using Card = Common::IndivisualCardInfo;
  explicit DeckT(engine::Engine& e) : Component(e) {}

  // The deck in its current order; shuffling reorders it, dealing never removes a card.
  std::vector<Card*> allCards;

  // Shuffle passes until the order may be dealt, or 11 passes.
  void ShuffleCard();
  // Whether seat 0's thirteen cards hold two spades, or one from the queen up.
  bool CheckIfShuffleIsValidForPlaying() const;
  // Gives seat playerIndex its thirteen cards, in deck order.
  void DistributeCards(int playerIndex, CBPlayerCardsT<Rules>& playerCards);
  // Passes made by the last ShuffleCard.
  int ShufflePasses() const { return passes_; }

 private:
  void ShufflePass();
  int passes_ = 0;
};

}  // namespace table
