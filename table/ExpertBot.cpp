/*
 * Decides a card or a bid by adding up results over sampled deals. BeginCard or BeginBid resets
 * the counters and stores the view, then Think runs whole deals until the budget is spent and
 * Finish turns the sums into a decision. For a card, sums_ has one total of objective values per
 * candidate; for a bid, only sums_[0] is used, as a total of tricks that BestBid later weighs
 * through the odds table. Each deal draws from a seed made of the decision's seed and the deal's
 * number, so pausing between calls does not change the result.
 */
#include "table/ExpertBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "table/RulesCore.h"
#include "table/ViewSearch.h"

namespace table {
namespace {

// What a seat that has not bid yet is taken to score in the deal, when the bid is weighed.
constexpr double kTypicalPoints = 3.0;

}  // namespace

template <class Rules>
ExpertBot<Rules>::ExpertBot(ExpertBudget budget) : budget_(budget), solver_(std::size_t{1} << 16) {}

// Counts the other seats whose bit in estimateBidders is clear. For seat 0 with bits 1 and 2 set,
// only seat 3 counts, giving 1.
template <class Rules>
int ExpertBot<Rules>::StrongSeatsOf(const SeatView& view) {
  int strong = 0;
  for (int s = 0; s < kSeats; ++s)
    if (s != (view.seat & 3) && !((view.estimateBidders >> s) & 1)) ++strong;
  return strong;
}

template <class Rules>
WorldSampler::Hands ExpertBot<Rules>::Sample(const SeatView& view, const WorldSampler& sampler, int tries,
                                            BotRandom& random, std::int64_t& work) {
  const int hidden = CountOf(view.Hidden());
  WorldSampler::Hands best = sampler.Sample(random);
  work += hidden;
  if (!view.withBids) return best;
  // The estimate of a hand as dealt: what it holds now and what it has played.
  const auto misses = [&](const WorldSampler::Hands& hands) {
    // Counts the estimate bidders whose sampled hand would not have led to their actual bid. A bid
    // of 0 means the seat has not bid, so it says nothing about the hand. Estimates below 2 are
    // raised to 2 before the comparison, so an estimate of 1 agrees with a bid of 2.
    int n = 0;
    for (std::size_t s = 0; s < 4; ++s) {
      if (!((view.estimateBidders >> s) & 1) || static_cast<int>(s) == (view.seat & 3) || view.bids[s] == 0) continue;
      n += std::max(2, RulesCore<Rules>::BidEstimate(hands[s] | view.playedBy[s])) != view.bids[s];
    }
    return n;
  };
  int fewest = misses(best);
  // Stops at the first draw with no misses. Otherwise the strict comparison below keeps the
  // earliest of equally good draws, and every draw is charged to the work.
  for (int t = 1; t < tries && fewest > 0; ++t) {
    const WorldSampler::Hands hands = sampler.Sample(random);
    work += hidden;
    const int n = misses(hands);
    if (n < fewest) {
      fewest = n;
      best = hands;
    }
  }
  return best;
}

template <class Rules>
WorldSampler::Hands ExpertBot<Rules>::WorldOf(const SeatView& view, std::uint64_t seed, int n) const {
  SeatView own = view;
  own.seat = view.seat & 3;
  // Uses the same seed rule and number of tries as CardWorld, so n selects the deal that a
  // decision would sample there. The work is counted in a local and dropped.
  BotRandom random(WorldSeed(seed, n));
  std::int64_t work = 0;
  return Sample(own, WorldSampler(own), budget_.bidTries, random, work);
}

template <class Rules>
void ExpertBot<Rules>::BeginCard(const SeatView& view, std::uint64_t seed) {
  worlds_ = 0;
  work_ = 0;
  if (!this->StartCard(view, seed)) return;
  solver_.Clear();
  // The solver's draws come from the decision's seed too, which keeps a repeated view and seed
  // repeatable.
  solver_.SetLeadDraws(BotRandom(seed).Next());
  objective_ = DealObjective::For<Rules>(this->view_);
}

template <class Rules>
void ExpertBot<Rules>::BeginBid(const SeatView& view, std::uint64_t seed) {
  worlds_ = 0;
  work_ = 0;
  // With nothing to sample the bid is settled at once; worlds_ is still 0, so Finish falls back on
  // the estimate.
  if (!this->StartBid(view, seed)) Finish();
}

template <class Rules>
bool ExpertBot<Rules>::BudgetLeft() const {
  // The first deal runs whatever the budget says, so a sampled decision has at least one result
  // behind it.
  if (worlds_ == 0) return true;
  if (this->bidding_) return worlds_ < budget_.bidDeals;
  return work_ < budget_.work && worlds_ < budget_.worlds;
}

template <class Rules>
bool ExpertBot<Rules>::Think(std::int64_t work) {
  const std::int64_t start = work_;
  // The most one deal can cost: a bid's playout, or a card's solves.
  const std::int64_t dearest = this->bidding_ ? 4 * kCardsPerHand : budget_.solveWork;
  while (!this->decided_) {
    if (!BudgetLeft()) {
      Finish();
      break;
    }
    // The first test lets every call complete at least one deal. With solveWork at 30000 and a
    // slice of 40000, another card deal starts only while at most 10000 units have been used.
    if (work_ > start && work_ - start + dearest > work) break;
    if (this->bidding_) BidWorld();
    else CardWorld();
  }
  return this->decided_;
}

// Adds one unit of work per card played. Passing 0 for tricksLeft plays to the end, unless
// PlayNormalCard reports that it could not play.
template <class Rules>
void ExpertBot<Rules>::PlayOutTo(DealState& deal, int tricksLeft, BotRandom& draws) {
  while (!deal.Over() && kCardsPerHand - deal.tricksDone > tricksLeft && PlayNormalCard<Rules>(deal, draws)) ++work_;
}

template <class Rules>
double ExpertBot<Rules>::ValueAfter(DealState deal, int card, BotRandom& draws) {
  const auto me = static_cast<std::size_t>(this->view_.seat);
  // This has to come before Play, since the test needs the hand and the trick as they stood before
  // the card.
  if (RulesCore<Rules>::MarksTrumped(deal.hands[me], deal.trick, card)) deal.memory.MarkTrumped(deal.trick.led);
  RulesCore<Rules>::Play(deal, card);
  PlayOutTo(deal, budget_.exactTricks, draws);
  if (!deal.Over()) {
    const OpenDeal open{deal.hands, deal.trick, deal.memory.trumpedSuits};
    // Nodes is a running total, so the difference around the call is the cost of this solve alone.
    const std::uint64_t before = solver_.Nodes();
    const double value = solver_.Best(open, objective_, deal.tricksWon, static_cast<std::uint64_t>(budget_.solveWork));
    work_ += static_cast<std::int64_t>(solver_.Nodes() - before);
    if (!std::isnan(value)) return value;
    // Too dear to solve in this deal: the Normal rules to the end.
    PlayOutTo(deal, 0, draws);
  }
  return objective_.Value(deal.tricksWon);
}

template <class Rules>
void ExpertBot<Rules>::CardWorld() {
  BotRandom random(WorldSeed(this->seed_, worlds_));
  const DealState world = DealOfWorld(this->view_, Sample(this->view_, this->sampler_, budget_.bidTries, random, work_));
  for (int i = 0; i < this->count_; ++i) {
    // Every candidate meets the same deal and the same later draws.
    BotRandom draws = random;
    this->sums_[static_cast<std::size_t>(i)] += ValueAfter(world, this->candidates_[static_cast<std::size_t>(i)], draws);
  }
  ++worlds_;
}

template <class Rules>
void ExpertBot<Rules>::BidWorld() {
  const auto me = static_cast<std::size_t>(this->view_.seat);
  BotRandom random(WorldSeed(this->seed_, worlds_));
  DealState deal = DealOfWorld(this->view_, Sample(this->view_, this->sampler_, budget_.bidTries, random, work_));
  PlayOutTo(deal, 0, random);
  // Adds tricks, not a score; Finish divides the total by the number of deals.
  this->sums_[0] += deal.tricksWon[me];
  ++worlds_;
}

template <class Rules>
int ExpertBot<Rules>::BestBid() const {
  const auto me = static_cast<std::size_t>(this->view_.seat);
  const ExpertBidOdds& table = budget_.odds ? *budget_.odds : ExpertBidOdds::BuiltIn();
  const ExpertBidOdds::Odds& odds = table.Of(Rules::kIsCallBreak, StrongSeatsOf(this->view_), bidBin_);
  int best = Rules::kLowestBid;
  double bestValue = -std::numeric_limits<double>::infinity();
  // Values each bid as the odds-weighted sum over the seat's possible trick counts. With odds of
  // 0.25 for 3 tricks and 0.75 for 4, a bid is worth a quarter of its value at 3 plus three
  // quarters of its value at 4.
  for (int bid = Rules::kLowestBid; bid <= kCardsPerHand; ++bid) {
    SeatView bidding = this->view_;
    bidding.bids[me] = static_cast<std::int8_t>(bid);
    DealObjective objective = DealObjective::For<Rules>(bidding);
    // The others are taken to make their bids; a seat still to bid scores a typical deal.
    std::array<std::int8_t, 4> tricks{};
    for (std::size_t s = 0; s < 4; ++s) {
      tricks[s] = std::max<std::int8_t>(this->view_.bids[s], 0);
      // Filling the whole row makes the seat's score the same whatever trick count is looked up
      // for it.
      if (s != me && this->view_.bids[s] == 0) objective.points[s].fill(kTypicalPoints);
    }
    double value = 0;
    for (int t = 0; t <= kCardsPerHand; ++t) {
      tricks[me] = static_cast<std::int8_t>(t);
      value += odds[static_cast<std::size_t>(t)] * objective.Value(tricks);
    }
    // On a tie the lower bid stays, because bids are tried in rising order.
    if (value > bestValue) {
      bestValue = value;
      best = bid;
    }
  }
  return best;
}

template <class Rules>
void ExpertBot<Rules>::Finish() {
  this->decided_ = true;
  if (!this->bidding_) {
    this->decision_ = this->BestCandidate();
    return;
  }
  if (worlds_ == 0) {
    this->decision_ = std::max(Rules::kLowestBid, RulesCore<Rules>::BidEstimate(this->view_.hand));
    return;
  }
  // For example, 1980 tricks over 600 deals are a mean of 3.3, which is bin 13.
  bidBin_ = ExpertBidOdds::BinOf(this->sums_[0] / worlds_);
  this->decision_ = BestBid();
}

// The template bodies are in this source file, so another rule set needs its own line here to
// link.
template class ExpertBot<CallBreakRules>;
template class ExpertBot<CallBridgeRules>;

}  // namespace table
