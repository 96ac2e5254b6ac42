#pragma once
// The Expert bot: from one seat's view alone it samples deals of the hidden
// cards, keeping to what the bids of the seats that bid by the estimate say
// of their hands, and in each deal it works out what every candidate card is
// worth with the hands open: the Normal rules play the deal down to its last
// tricks, which are solved for the seat's best line (DealSolver), planning
// its own later cards. The card whose deals score best for the seat as the
// game scores it (its own points, its standing, and on a deal that may end
// the game first place) is played. Its bid is the one that scores best over
// the odds of the tricks its own play takes, learned by self-play
// (ExpertBidOdds), for a hand as strong as its deals played out say.
//
// Each decision is a computation in steps with a budget of work (positions
// searched and cards played), so a table can run it a slice per frame, and
// the same view and seed give the same decision however it is sliced.

#include <array>
#include <cstdint>

#include "table/BotRandom.h"
#include "table/CardSet.h"
#include "table/DealObjective.h"
#include "table/DealSolver.h"
#include "table/DealState.h"
#include "table/ExpertBidOdds.h"
#include "table/Rules.h"
#include "table/SearchBot.h"
#include "table/SeatView.h"
#include "table/WorldSampler.h"

namespace table {

struct ExpertBudget {
  // The work of a card decision.
  std::int64_t work = 400000;
  // Sampled deals at most for a card.
  int worlds = 96;
  // Tricks left from which a deal is solved; before that the Normal rules play it down to that many.
  int exactTricks = 8;
  // A solve that needs more than this is given up for that deal, which the Normal rules then play to its end.
  std::int64_t solveWork = 30000;
  // Draws to find a deal whose estimate bidders' hands bid as they did (1: take the first).
  int bidTries = 300;
  // Deals played out by the Normal rules to tell a hand's strength for its bid.
  int bidDeals = 600;
  // The odds the bids are made from (none: the built-in table).
  const ExpertBidOdds* odds = nullptr;
};

template <class Rules>
class ExpertBot final : public SearchBot<Rules> {
 public:
  explicit ExpertBot(ExpertBudget budget = {});

  void BeginCard(const SeatView& view, std::uint64_t seed) override;
  void BeginBid(const SeatView& view, std::uint64_t seed) override;
  // Works on the decision for about `work` units, in whole sampled deals, each
  // started only while the slice has room for its largest solve (at least one
  // per call). True once decided.
  bool Think(std::int64_t work) override;

  // What the last decision cost: sampled deals and work.
  int Worlds() const { return worlds_; }
  std::int64_t Work() const { return work_; }
  // The last bid's hand strength: the bin of its playout mean, and the other seats not known to bid by the estimate.
  int BidBin() const { return bidBin_; }
  int StrongSeats() const { return StrongSeatsOf(this->view_); }

  // The hands of the n-th deal a card decision with this seed samples: exposed
  // so that one can check that it depends on the view alone.
  WorldSampler::Hands WorldOf(const SeatView& view, std::uint64_t seed, int n) const;
  static int StrongSeatsOf(const SeatView& view);

 private:
  // A deal of the hidden cards: of `tries` draws, the first whose estimate
  // bidders' hands bid as they did, or the one that breaks fewest of their bids.
  // Adds the draws' work to `work`.
  static WorldSampler::Hands Sample(const SeatView& view, const WorldSampler& sampler, int tries, BotRandom& random,
                                    std::int64_t& work);
  // One sampled deal: every candidate card valued in it, or one deal played out for the bid.
  void CardWorld();
  void BidWorld();
  // The objective's value of the deal once the candidate has been played.
  double ValueAfter(DealState deal, int card, BotRandom& draws);
  // Plays the Normal rules until `tricksLeft` tricks are left or the deal ends.
  void PlayOutTo(DealState& deal, int tricksLeft, BotRandom& draws);
  bool BudgetLeft() const;
  // The bid that scores best over the odds of the seat's tricks.
  int BestBid() const;
  void Finish();

  ExpertBudget budget_;
  DealSolver<Rules> solver_;
  DealObjective objective_;
  int worlds_ = 0;
  std::int64_t work_ = 0;
  int bidBin_ = 0;
};

}  // namespace table
