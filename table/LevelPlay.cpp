/*
 * Sends a bot's decision to the player for its level, passing on the seat's view and the shared
 * random source. Easy and Hard card choices each take one number from it as their seed.
 */
#include "table/LevelPlay.h"

#include "table/EasyBot.h"

namespace table {

template <class Rules>
BotPlay LevelPlay<Rules>::Card(Common::BotLevel level, const SeatView& view, HardBot<Rules>& hard,
                               engine::Random& random) {
  int card = kNoCard;
  switch (level) {
    case Common::BotLevel::Easy: card = EasyBot<Rules>::Card(view, random.Next()); break;
    case Common::BotLevel::Hard: card = hard.Card(view, random.Next()); break;
    // Normal, and any level not named above, returns a complete BotPlay, so it skips the marking
    // below.
    default:
      return RulesCore<Rules>::NormalCard(view.hand, view.trick, view.memory, [&random] { return random.Range(0, 4); });
  }
  return {card, RulesCore<Rules>::MarksTrumped(view.hand, view.trick, card)};
}

template <class Rules>
int LevelPlay<Rules>::Bid(Common::BotLevel level, const SeatView& view, HardBot<Rules>& hard, engine::Random& random) {
  // Only Hard draws a random number here; the other bids depend on the hand alone.
  switch (level) {
    case Common::BotLevel::Hard: return hard.Bid(view, random.Next());
    case Common::BotLevel::Easy: return EasyBot<Rules>::Bid(view.hand);
    default: return RulesCore<Rules>::BidEstimate(view.hand);
  }
}

template struct LevelPlay<CallBreakRules>;
template struct LevelPlay<CallBridgeRules>;

}  // namespace table
