#pragma once
// A seat: its index, its bid in the current deal, the level it plays the deal
// at, and its hand.

#include "common/BotLevel.h"
#include "engine/Component.h"
#include "table/LevelPlayer.h"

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

  // Decides this seat's cards and bids at its level, with budgets of work, so
  // a game's story is the same on any machine.
  LevelPlayer<Rules> mind;

  // The hand's estimate, at least 2, stored as this seat's bid (the hint's bid too).
  Number BidCall();
  // Starts deciding a bot's bid at its level; true when it is decided at once.
  bool BeginBotBid();
  // The bid decided, at least 2, stored as this seat's bid.
  Number BotBid();
  void SetPlayerBid(Number bidNo) { playerBidAmount = bidNo; }
};

}  // namespace table
