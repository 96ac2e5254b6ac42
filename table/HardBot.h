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
#include "table/DealObjective.h"
#include "table/DealState.h"
#include "table/Rules.h"
#include "table/SearchBot.h"
#include "table/SeatView.h"
#include "table/WorldSampler.h"

namespace table {

// How much a decision may work, in playouts: the same view and seed choose the
// same card on any machine under any load, however the work is sliced.
struct HardBudget {
  // Playouts for a decision at the default. Against three Normal bots Hard
  // places first as often at 3,000 as at 12,000 (core arena, 2,000 games each,
  // the seat rotated: Call Break 51.9 % and 52.2 %, Call Bridge 64.3 % and
  // 64.9 %), at a quarter of the work.
  static constexpr int kDefaultPlayouts = 3000;

  int maxPlayouts = kDefaultPlayouts;

  static HardBudget Playouts(int playouts) { return HardBudget{playouts}; }
};

// What the last decision cost.
struct HardStats {
  int worlds = 0;
  int playouts = 0;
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
class HardBot final : public SearchBot<Rules> {
 public:
  explicit HardBot(HardBudget budget = {}, HardWeights weights = DefaultWeights());

  // The weights that placed first most often against Normal bots: the bid
  // counts on some of the tricks the search wins over a Normal playout, less
  // in Call Bridge, where overtricks are worth nothing.
  static HardWeights DefaultWeights();

  void BeginCard(const SeatView& view, std::uint64_t seed) override;
  // Each of a bid's playouts is a whole deal and counts for four of the budget's.
  void BeginBid(const SeatView& view, std::uint64_t seed) override;
  // Works on the decision for about `work` playouts: whole worlds, each
  // started only while it fits (at least one per call). True once decided.
  bool Think(std::int64_t work) override;
  const HardStats& LastStats() const { return stats_; }

  // The world a decision with this seed draws n-th (from 0): exposed so that
  // one can check it depends on the view alone.
  static WorldSampler::Hands WorldOf(const SeatView& view, std::uint64_t seed, int n);

 private:
  using Base = SearchBot<Rules>;
  // Plays the deal to its end with the Normal bots' choice for every seat.
  static void PlayOut(DealState& deal, BotRandom& random);
  // One world: every candidate card played out, or one whole deal for the bid.
  void CardWorld();
  void BidWorld();
  // The extra tricks of one bid playout, as the weights ask.
  int ExtraTricks(BotRandom& random) const;
  // The playouts one world costs, and whether the budget allows another.
  int WorldCost() const;
  bool BudgetLeft() const;
  // The view's objective at this bot's weights.
  DealObjective ObjectiveOf(const SeatView& view) const;
  void Finish();

  HardBudget budget_;
  HardWeights weights_;
  HardStats stats_;
  DealObjective objective_;
};

}  // namespace table
