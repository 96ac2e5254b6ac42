/*
 * Turns a seat's hand into its bid, by the plain estimate or through the seat's mind, where
 * BeginBotBid has to come before BotBid.
 */
#include "table/CBPlayer.h"

#include "engine/Engine.h"
#include "table/CBGame.h"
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

template <class Rules>
bool CBPlayerT<Rules>::BeginBotBid() {
  // The decision gets ViewOf's picture of the table, limited to what this seat can know.
  return mind.BeginBid(botLevel, CBGameT<Rules>::instance->ViewOf(playerIndex), engine_.random);
}

template <class Rules>
typename Rules::Number CBPlayerT<Rules>::BotBid() {
  // Like every bot, at least 2 (only the player's own seat may bid less).
  const int bid = mind.Bid();
  playerBidAmount = static_cast<Number>(bid < 2 ? 2 : bid);
  return playerBidAmount;
}

// A further rule set needs its own line here to link.
template class CBPlayerT<CallBreakRules>;
template class CBPlayerT<CallBridgeRules>;

}  // namespace table
