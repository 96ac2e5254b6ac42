#pragma once
// What a seat plays at each bot level, from what that seat can see: Normal
// keeps the bots' own rules (and draws a first suit only when leading, as they
// always have), Easy a random legal card, Hard a search over sampled deals.
// The table's bots and the simulator's seat 0 both decide through this.

#include "common/BotLevel.h"
#include "engine/Random.h"
#include "table/HardBot.h"
#include "table/RulesCore.h"
#include "table/SeatView.h"

namespace table {

template <class Rules>
struct LevelPlay {
  // The card the level plays now.
  static BotPlay Card(Common::BotLevel level, const SeatView& view, HardBot<Rules>& hard, engine::Random& random);
  // The bid the level makes with its hand.
  static int Bid(Common::BotLevel level, const SeatView& view, HardBot<Rules>& hard, engine::Random& random);
};

}  // namespace table
