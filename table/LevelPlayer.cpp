/*
 * Decides a seat's card or bid at a given level, at once or in slices. BeginCard and BeginBid
 * record the level and the view; Hard and Expert then hand the work to their search bots, while
 * the other levels store a finished answer in play_ or bid_. Think, Decided, Card and Bid all
 * branch on the recorded level, so they refer to the latest Begin call, and the result read must
 * be of the kind that was begun.
 */
#include "table/LevelPlayer.h"

#include <limits>

#include "table/EasyBot.h"

namespace table {

template <class Rules>
bool LevelPlayer<Rules>::BeginCard(Common::BotLevel level, const SeatView& view, engine::Random& random) {
  level_ = level;
  view_ = view;
  play_ = {};
  switch (level) {
    case Common::BotLevel::Easy: {
      // Easy, Hard and Expert each take exactly one number from random per card.
      const int card = EasyBot<Rules>::Card(view, random.Next());
      play_ = {card, RulesCore<Rules>::MarksTrumped(view.hand, view.trick, card)};
      return true;
    }
    case Common::BotLevel::Hard: hard_.BeginCard(view, random.Next()); return hard_.Decided();
    case Common::BotLevel::Expert: expert_.BeginCard(view, random.Next()); return expert_.Decided();
    default:
      // The draw is passed as a function, so random advances only if NormalCard calls it.
      play_ = RulesCore<Rules>::NormalCard(view.hand, view.trick, view.memory, [&random] { return random.Range(0, 4); });
      return true;
  }
}

template <class Rules>
bool LevelPlayer<Rules>::BeginBid(Common::BotLevel level, const SeatView& view, engine::Random& random) {
  level_ = level;
  view_ = view;
  switch (level) {
    case Common::BotLevel::Hard: hard_.BeginBid(view, random.Next()); return hard_.Decided();
    case Common::BotLevel::Expert: expert_.BeginBid(view, random.Next()); return expert_.Decided();
    // Easy and Normal bid from the hand alone and leave random untouched.
    case Common::BotLevel::Easy: bid_ = EasyBot<Rules>::Bid(view.hand); return true;
    default: bid_ = RulesCore<Rules>::BidEstimate(view.hand); return true;
  }
}

template <class Rules>
bool LevelPlayer<Rules>::Think(std::int64_t work) {
  switch (level_) {
    // Zero or negative work means the level's own slice: 2000 for Hard, 60000 for Expert.
    case Common::BotLevel::Hard: return hard_.Think(work > 0 ? work : kHardSlice);
    case Common::BotLevel::Expert: return expert_.Think(work > 0 ? work : kExpertSlice);
    default: return true;
  }
}

template <class Rules>
void LevelPlayer<Rules>::ThinkToTheEnd() {
  // A single call with the largest possible allowance, not a loop over slices.
  Think(std::numeric_limits<std::int64_t>::max());
}

template <class Rules>
bool LevelPlayer<Rules>::Decided() const {
  switch (level_) {
    case Common::BotLevel::Hard: return hard_.Decided();
    case Common::BotLevel::Expert: return expert_.Decided();
    default: return true;
  }
}

template <class Rules>
BotPlay LevelPlayer<Rules>::Card() const {
  if (!Searching()) return play_;
  const int card = level_ == Common::BotLevel::Hard ? hard_.Decision() : expert_.Decision();
  // The search yields only a card, so the trumped mark is worked out here from the view kept by
  // BeginCard.
  return {card, RulesCore<Rules>::MarksTrumped(view_.hand, view_.trick, card)};
}

template <class Rules>
int LevelPlayer<Rules>::Bid() const {
  if (!Searching()) return bid_;
  return level_ == Common::BotLevel::Hard ? hard_.Decision() : expert_.Decision();
}

template <class Rules>
BotPlay LevelPlayer<Rules>::CardNow(Common::BotLevel level, const SeatView& view, engine::Random& random) {
  // An immediate decision skips the thinking; otherwise the search runs to its end within this
  // call.
  if (!BeginCard(level, view, random)) ThinkToTheEnd();
  return Card();
}

template <class Rules>
int LevelPlayer<Rules>::BidNow(Common::BotLevel level, const SeatView& view, engine::Random& random) {
  if (!BeginBid(level, view, random)) ThinkToTheEnd();
  return Bid();
}

template class LevelPlayer<CallBreakRules>;
template class LevelPlayer<CallBridgeRules>;

}  // namespace table
