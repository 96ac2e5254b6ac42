/*
 * Chooses a card or a bid by playing sampled worlds to their end with the Normal choice and adding
 * up the objective's values. BeginCard or BeginBid sets the view, objective and counters, Think
 * runs whole worlds while slice and budget allow, and Finish picks the largest sum. The index into
 * sums_ depends on the decision: a candidate's position for cards, the bid itself for bids.
 */
#include "table/HardBot.h"

#include <algorithm>
#include <array>

#include "table/RulesCore.h"
#include "table/ViewSearch.h"

namespace table {

template <class Rules>
HardWeights HardBot<Rules>::DefaultWeights() {
  HardWeights weights;
  weights.bidExtraTricks = Rules::kIsCallBreak ? 0.6 : 0.4;
  return weights;
}

template <class Rules>
HardBot<Rules>::HardBot(HardBudget budget, HardWeights weights) : budget_(budget), weights_(weights) {}

template <class Rules>
DealObjective HardBot<Rules>::ObjectiveOf(const SeatView& view) const {
  // The rules supply the rest of the objective; only its three weights are replaced by this bot's
  // own.
  DealObjective objective = DealObjective::For<Rules>(view);
  objective.own = weights_.own;
  objective.lead = weights_.lead;
  objective.win = weights_.win;
  return objective;
}

template <class Rules>
WorldSampler::Hands HardBot<Rules>::WorldOf(const SeatView& view, std::uint64_t seed, int n) {
  // Seeds the draw as CardWorld does, so n names the same world as in a running decision.
  BotRandom random(WorldSeed(seed, n));
  return WorldSampler(view).Sample(random);
}

template <class Rules>
void HardBot<Rules>::PlayOut(DealState& deal, BotRandom& random) {
  // A world short of cards (a contradictory view) stops early: what was played is scored.
  while (!deal.Over() && PlayNormalCard<Rules>(deal, random)) {
  }
}

template <class Rules>
int HardBot<Rules>::ExtraTricks(BotRandom& random) const {
  const double extra = std::max(0.0, weights_.bidExtraTricks);
  const int whole = static_cast<int>(extra);
  const double part = extra - whole;
  // The shift leaves 53 random bits, as many as a double holds exactly, and the scaling puts them
  // in the range from 0 up to but not including 1. An extra of 0.6 adds one trick in about 60 % of
  // playouts; 1.4 adds one, and a second in about 40 %. A whole number uses no draw.
  return whole + (part > 0 && static_cast<double>(random.Next() >> 11) * 0x1.0p-53 < part ? 1 : 0);
}

template <class Rules>
void HardBot<Rules>::BeginCard(const SeatView& view, std::uint64_t seed) {
  stats_ = {};
  objective_ = ObjectiveOf(view);
  this->StartCard(view, seed);
}

template <class Rules>
void HardBot<Rules>::BeginBid(const SeatView& view, std::uint64_t seed) {
  stats_ = {};
  const bool sampled = this->StartBid(view, seed);
  // Built from the stored view, so it has to follow StartBid.
  objective_ = ObjectiveOf(this->view_);
  if (!sampled) Finish();
}

// A bid's playout deals all 39 hidden cards and plays the whole deal: it
// counts as this many of the budget's; a few thousand deals fix the trick
// counts' distribution well enough.
constexpr int kBidPlayoutCost = 4;

template <class Rules>
int HardBot<Rules>::WorldCost() const {
  return this->bidding_ ? kBidPlayoutCost : this->count_;
}

template <class Rules>
bool HardBot<Rules>::BudgetLeft() const {
  // The default 3000 playouts allow 750 bid deals, and a tiny budget still allows one.
  if (this->bidding_) return stats_.playouts < std::max(1, budget_.maxPlayouts / kBidPlayoutCost);
  // Cards are counted by whole worlds: with 7 candidates, 428 worlds use 2996 of 3000 playouts and
  // another would go over. The first world is exempt, so the sums are never left empty.
  return stats_.worlds == 0 || stats_.playouts + this->count_ <= budget_.maxPlayouts;
}

template <class Rules>
bool HardBot<Rules>::Think(std::int64_t work) {
  std::int64_t used = 0;
  while (!this->decided_) {
    if (!BudgetLeft()) {
      Finish();
      break;
    }
    // With 7 candidates and a slice of 20, two worlds run, as a third would reach 21.
    if (used > 0 && used + WorldCost() > work) break;
    if (this->bidding_) BidWorld();
    else CardWorld();
    used += WorldCost();
  }
  return this->decided_;
}

template <class Rules>
void HardBot<Rules>::CardWorld() {
  BotRandom random(WorldSeed(this->seed_, stats_.worlds));
  const DealState world = DealOfWorld(this->view_, this->sampler_.Sample(random));
  for (int i = 0; i < this->count_; ++i) {
    // Every candidate meets the same world and the same later draws.
    DealState deal = world;
    BotRandom draws = random;
    const int card = this->candidates_[static_cast<std::size_t>(i)];
    // Checked before Play changes the hand and the trick that the test reads.
    if (RulesCore<Rules>::MarksTrumped(deal.hands[static_cast<std::size_t>(deal.Turn())], deal.trick, card))
      deal.memory.MarkTrumped(deal.trick.led);
    RulesCore<Rules>::Play(deal, card);
    PlayOut(deal, draws);
    std::array<double, 4> points{};
    for (std::size_t s = 0; s < 4; ++s)
      points[s] = PointsOf<Rules>(deal.bids[s], deal.tricksWon[s], this->view_.dealsFinished);
    // Since all candidates share each world, the sums differ by what the cards lead to and not by
    // the luck of the deal.
    this->sums_[static_cast<std::size_t>(i)] += objective_.ValueOfPoints(points);
  }
  ++stats_.worlds;
  stats_.playouts += this->count_;
}

// One playout serves every bid: the other seats' points are worked out once, then only this seat's
// points are recomputed for each possible bid against the same trick count.
template <class Rules>
void HardBot<Rules>::BidWorld() {
  const auto me = static_cast<std::size_t>(this->view_.seat);
  BotRandom random(WorldSeed(this->seed_, stats_.worlds));
  DealState deal = DealOfWorld(this->view_, this->sampler_.Sample(random));
  // Seats still to bid are taken to bid their estimate, as the Normal bots do.
  for (std::size_t s = 0; s < 4; ++s)
    if (s != me && deal.bids[s] == 0) deal.bids[s] = static_cast<std::int8_t>(RulesCore<Rules>::BidEstimate(deal.hands[s]));
  PlayOut(deal, random);
  std::array<double, 4> points{};
  for (std::size_t s = 0; s < 4; ++s)
    if (s != me) points[s] = PointsOf<Rules>(deal.bids[s], deal.tricksWon[s], this->view_.dealsFinished);
  // The cap matters when the playout already took nearly everything: 13 tricks plus one extra
  // still count as 13.
  const int tricks = std::min(kCardsPerHand, deal.tricksWon[me] + ExtraTricks(random));
  for (int bid = Rules::kLowestBid; bid < 14; ++bid) {
    points[me] = PointsOf<Rules>(bid, tricks, this->view_.dealsFinished);
    this->sums_[static_cast<std::size_t>(bid)] += objective_.ValueOfPoints(points);
  }
  ++stats_.worlds;
  ++stats_.playouts;
}

template <class Rules>
void HardBot<Rules>::Finish() {
  this->decided_ = true;
  if (!this->bidding_) {
    this->decision_ = this->BestCandidate();
    return;
  }
  if (stats_.worlds == 0) {
    this->decision_ = std::max(Rules::kLowestBid, RulesCore<Rules>::BidEstimate(this->view_.hand));
    return;
  }
  int best = Rules::kLowestBid;
  // The sums are compared without dividing, because every bid was scored in the same number of
  // worlds. Equal sums keep the lower bid.
  for (int bid = Rules::kLowestBid + 1; bid < 14; ++bid)
    if (this->sums_[static_cast<std::size_t>(bid)] > this->sums_[static_cast<std::size_t>(best)]) best = bid;
  this->decision_ = best;
}

template class HardBot<CallBreakRules>;
template class HardBot<CallBridgeRules>;

}  // namespace table
