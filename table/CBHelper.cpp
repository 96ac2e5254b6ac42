#include "table/CBHelper.h"

#include "table/Rules.h"

namespace table {

template <class Rules>
typename Rules::Number CBHelperT<Rules>::ReturnBidAmount(const std::vector<Common::IndivisualCardInfo*>& allCards) {
  int honours = 0, trumpHonours = 0;
  int perSuit[4] = {0, 0, 0, 0};
  for (const auto* card : allCards) {
    const bool honour = card->cardValue == 14 || card->cardValue == 13;
    honours += honour;
    trumpHonours += honour && card->cardType == kTrumpSuit;
    if (card->cardType >= 0 && card->cardType < 4) ++perSuit[card->cardType];
  }
  int spare = perSuit[kTrumpSuit] - trumpHonours;
  int estimate = honours;
  for (int suit : {1, 2, 3}) {  // diamonds, clubs, hearts
    if (perSuit[suit] < 3 && spare > 2) {
      ++estimate;
      --spare;
    }
  }
  return static_cast<Number>(estimate <= 2 ? 2 : estimate);
}

template struct CBHelperT<CallBreakRules>;
template struct CBHelperT<CallBridgeRules>;

}  // namespace table
