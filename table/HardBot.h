#pragma once
// The Hard bot: a search from one seat's view alone. For each legal card it
// samples many worlds of the hidden hands consistent with the view, plays the
// rest of the deal out on the rules core with the Normal bots' choice for
// every seat, and keeps the card whose outcomes score best for winning the
// game. It bids by the same means: the bid with the best expected deal score
// over the trick counts its sampled deals give.

#include <array>
#include <cstdint>

#include "table/BotRandom.h"
#include "table/CardSet.h"
#include "table/DealState.h"
#include "table/Rules.h"
#include "table/SeatView.h"
#include "table/WorldSampler.h"

namespace table {

// How long a decision may think: a wall-clock cap and a playout count, whichever ends first.
struct HardBudget {
  // Playouts for a decision at the default; the first card of a deal, the dearest
  // point, takes 12 to 18 ms of one core at this count (22 ms at the slowest)
  // on the shared development machine, a bid 6 to 8 ms.
  static constexpr int kDefaultPlayouts = 12000;

  // Seconds a decision may take (0: no clock, the playout count alone decides).
  double seconds = 0.05;
  int maxPlayouts = kDefaultPlayouts;

  // A budget of playouts alone: the same view and seed choose the same card on any machine under any load.
  static HardBudget Playouts(int playouts) { return HardBudget{0.0, playouts}; }
};

// What the last decision cost.
struct HardStats {
  int worlds = 0;
  int playouts = 0;
  double seconds = 0;
};

// How an outcome of the deal is valued: the seat's own deal points, its lead
// over the best other seat after the deal, and on the game's last deal a
// bonus for finishing first.
struct HardWeights {
  double own = 1.0;
  double lead = 1.0;
  double win = 10.0;
  // Tricks the search's own play takes above what a Normal playout of the
  // whole deal gives it, added to the bid's playouts (a fraction as a chance of one more).
  double bidExtraTricks = 0.0;
};

template <class Rules>
class HardBot {
 public:
  explicit HardBot(HardBudget budget = {}, HardWeights weights = DefaultWeights());

  // The weights that placed first most often against Normal bots: the bid
  // counts on some of the tricks the search wins over a Normal playout, less
  // in Call Bridge, where overtricks are worth nothing.
  static HardWeights DefaultWeights();

  // The card to play from the view, on its trick; kNoCard for an empty hand.
  int Card(const SeatView& view, std::uint64_t seed);
  // The bid for the view's hand, from the lowest bid of the game to 13. Each
  // of its playouts is a whole deal and counts for four of the budget's.
  int Bid(const SeatView& view, std::uint64_t seed);
  const HardStats& LastStats() const { return stats_; }

  // The world a decision with this seed draws n-th (from 0): exposed so that
  // one can check it depends on the view alone.
  static WorldSampler::Hands WorldOf(const SeatView& view, std::uint64_t seed, int n);
  // A seat's points for the deal: its bid against its tricks, by the game's scoring.
  static double PointsOf(int bid, int tricks, int dealsFinished);
  // The value for the view's seat of a deal that ends with these points.
  static double Value(const SeatView& view, const std::array<double, 4>& points, const HardWeights& weights);

 private:
  // The deal as the world has it, at the view's point.
  static DealState DealOf(const SeatView& view, const WorldSampler::Hands& hands);
  // Plays the deal to its end with the Normal bots' choice for every seat.
  static void PlayOut(DealState& deal, BotRandom& random);
  bool OutOfTime(double started) const;
  // The extra tricks of one bid playout, as the weights ask.
  int ExtraTricks(BotRandom& random) const;

  HardBudget budget_;
  HardWeights weights_;
  HardStats stats_;
};

}  // namespace table
