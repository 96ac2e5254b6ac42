/*
 * Keeps no state: the randomness arrives as an argument, so the same view and draw give the same
 * card.
 */
#include "table/EasyBot.h"

#include "table/BotRandom.h"
#include "table/RulesCore.h"

namespace table {

template <class Rules>
int EasyBot<Rules>::Card(const SeatView& view, std::uint64_t draw) {
  const CardSet legal = RulesCore<Rules>::LegalPlays(view.hand, view.trick);
  // NthOf needs an index below the count, so an empty set leaves first.
  if (!legal) return kNoCard;
  return NthOf(legal, BotRandom::BelowOf(draw, CountOf(legal)));
}

template <class Rules>
int EasyBot<Rules>::Bid(CardSet hand) {
  return RulesCore<Rules>::BidEstimate(hand);
}

template struct EasyBot<CallBreakRules>;
template struct EasyBot<CallBridgeRules>;

}  // namespace table
