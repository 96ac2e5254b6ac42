#pragma once
// What a seat plays at each bot level, from what that seat can see: Normal
// keeps the bots' own rules (and draws a first suit only when leading, as they
// always have), Easy a random legal card, Hard and Expert a search over
// sampled deals. A search is a computation in steps: begun, then worked on a
// slice at a time (a table gives it one slice per frame) until it has decided;
// the same view and draws give the same decision however it is sliced. The
// table's bots, the simulator's seat 0 and the core arena all decide through this.

#include <cstdint>

#include "common/BotLevel.h"
#include "engine/Random.h"
#include "table/ExpertBot.h"
#include "table/HardBot.h"
#include "table/RulesCore.h"
#include "table/SeatView.h"

namespace table {

template <class Rules>
class LevelPlayer {
 public:
  // Work of one slice: a few milliseconds of one core here (a phone may take
  // several times as long). Hard works in playouts, Expert in positions and cards.
  static constexpr std::int64_t kHardSlice = 2000;
  static constexpr std::int64_t kExpertSlice = 60000;

  explicit LevelPlayer(HardBudget hard = {}, ExpertBudget expert = {},
                       HardWeights weights = HardBot<Rules>::DefaultWeights())
      : hard_(hard, weights), expert_(expert) {}

  // Starts deciding the card the level plays now; true when it is decided at
  // once (Easy, Normal, or a single candidate).
  bool BeginCard(Common::BotLevel level, const SeatView& view, engine::Random& random);
  // Starts deciding the level's bid for the hand; true when decided at once.
  bool BeginBid(Common::BotLevel level, const SeatView& view, engine::Random& random);
  // Works one slice of the decision (of at most `work` when given); true once decided.
  bool Think(std::int64_t work = 0);
  // Works the decision to its end.
  void ThinkToTheEnd();
  bool Decided() const;
  // The card decided, with whether it marks the led suit as trumped (a card decision).
  BotPlay Card() const;
  // The bid decided (a bid decision).
  int Bid() const;

  // The whole decision at once.
  BotPlay CardNow(Common::BotLevel level, const SeatView& view, engine::Random& random);
  int BidNow(Common::BotLevel level, const SeatView& view, engine::Random& random);

  HardBot<Rules>& Hard() { return hard_; }
  ExpertBot<Rules>& Expert() { return expert_; }

 private:
  bool Searching() const { return level_ == Common::BotLevel::Hard || level_ == Common::BotLevel::Expert; }

  HardBot<Rules> hard_;
  ExpertBot<Rules> expert_;
  Common::BotLevel level_ = Common::BotLevel::Normal;
  SeatView view_;
  // The decision of a level that decides at once.
  BotPlay play_;
  int bid_ = 0;
};

}  // namespace table
