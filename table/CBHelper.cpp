/*
 * Gathers a hand's cards into the bit set the rules core works on and returns the core's estimate
 * as the rules' own number type.
 */
#include "table/CBHelper.h"

#include "table/CBPlayerCards.h"
#include "table/Rules.h"
#include "table/RulesCore.h"

namespace table {

template <class Rules>
typename Rules::Number CBHelperT<Rules>::ReturnBidAmount(const std::vector<Common::IndivisualCardInfo*>& allCards) {
  CardSet hand = 0;
  for (const auto* card : allCards) hand |= Bit(CardIndexOf(*card));
  return static_cast<Number>(RulesCore<Rules>::BidEstimate(hand));
}

template struct CBHelperT<CallBreakRules>;
template struct CBHelperT<CallBridgeRules>;

}  // namespace table
