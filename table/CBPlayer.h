#pragma once
// A seat: its index, its bid in the current deal, the level it plays the deal
// at, and its hand.

#include "common/BotLevel.h"
#include "engine/Component.h"

namespace table {

template <class Rules>
class CBPlayerCardsT;

template <class Rules>
class CBPlayerT : public engine::Component {
 public:
  using Number = typename Rules::Number;
  CBPlayerT(engine::Engine& e, int index, CBPlayerCardsT<Rules>& cards)
      : Component(e), playerIndex(index), playerCards(&cards) {}

  int playerIndex;
  Number playerBidAmount{};
  // The level this seat plays the current deal at, taken when the deal starts.
  Common::BotLevel botLevel = Common::BotLevel::Normal;
  CBPlayerCardsT<Rules>* playerCards;

  // The hand's estimate, at least 2, stored as this seat's bid.
  Number BidCall();
  void SetPlayerBid(Number bidNo) { playerBidAmount = bidNo; }
};

}  // namespace table
