#include "table/CBPlayer.h"

#include "table/CBHelper.h"
#include "table/CBPlayerCards.h"
#include "table/Rules.h"

namespace table {

template <class Rules>
typename Rules::Number CBPlayerT<Rules>::BidCall() {
  Number bid = CBHelperT<Rules>::ReturnBidAmount(playerCards->allCardsInfo);
  if (bid < 2) bid = 2;
  playerBidAmount = bid;
  return bid;
}

template class CBPlayerT<CallBreakRules>;
template class CBPlayerT<CallBridgeRules>;

}  // namespace table
