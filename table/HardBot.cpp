#include "table/HardBot.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "table/RulesCore.h"

namespace table {
namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The seed of one world of a decision: worlds are drawn apart from each
// other, so the n-th world is the same however many come before or after it.
std::uint64_t WorldSeed(std::uint64_t seed, int n) {
  BotRandom mix(seed ^ (0xD1B54A32D192ED03ull * static_cast<std::uint64_t>(n + 1)));
  return mix.Next();
}

// The seat the table names the leader of these totals: the highest, ties to the lower seat, seat 0 when none is above 0.
int LeaderOf(const std::array<double, 4>& totals) {
  int best = 0;
  double value = 0;
  for (int s = 0; s < kSeats; ++s) {
    if (totals[static_cast<std::size_t>(s)] > value) {
      best = s;
      value = totals[static_cast<std::size_t>(s)];
    }
  }
  return best;
}

// Whether every card strictly between two cards of one suit is among the known ones.
bool BetweenKnown(int low, int high, CardSet known) {
  const CardSet between = (Bit(high) - 1) & ~((Bit(low) << 1) - 1);
  return (between & ~known) == 0;
}

}  // namespace

template <class Rules>
HardWeights HardBot<Rules>::DefaultWeights() {
  HardWeights weights;
  weights.bidExtraTricks = Rules::kIsCallBreak ? 0.6 : 0.4;
  return weights;
}

template <class Rules>
HardBot<Rules>::HardBot(HardBudget budget, HardWeights weights) : budget_(budget), weights_(weights) {}

template <class Rules>
WorldSampler::Hands HardBot<Rules>::WorldOf(const SeatView& view, std::uint64_t seed, int n) {
  BotRandom random(WorldSeed(seed, n));
  return WorldSampler(view).Sample(random);
}

template <class Rules>
DealState HardBot<Rules>::DealOf(const SeatView& view, const WorldSampler::Hands& hands) {
  DealState deal;
  deal.hands = hands;
  deal.trick = view.trick;
  deal.memory = view.memory;
  deal.cannotHold = view.cannotHold;
  deal.bids = view.bids;
  deal.tricksWon = view.tricksWon;
  deal.tricksDone = view.tricksDone;
  return deal;
}

template <class Rules>
void HardBot<Rules>::PlayOut(DealState& deal, BotRandom& random) {
  while (!deal.Over()) {
    const CardSet hand = deal.hands[static_cast<std::size_t>(deal.Turn())];
    if (!hand) return;  // a world short of cards (a contradictory view): score what was played
    const BotPlay play = RulesCore<Rules>::NormalCard(hand, deal.trick, deal.memory, [&] { return random.Below(4); });
    if (play.marksLedTrumped) deal.memory.MarkTrumped(deal.trick.led);
    RulesCore<Rules>::Play(deal, play.card);
  }
}

template <class Rules>
double HardBot<Rules>::PointsOf(int bid, int tricks, int dealsFinished) {
  typename Rules::Number total = 0;
  auto bidCall = static_cast<typename Rules::Number>(bid);
  RulesCore<Rules>::ScoreSeat(total, bidCall, tricks, dealsFinished);
  return static_cast<double>(total);
}

template <class Rules>
double HardBot<Rules>::Value(const SeatView& view, const std::array<double, 4>& points, const HardWeights& weights) {
  std::array<double, 4> after{};
  bool reachesEnd = false;
  for (std::size_t s = 0; s < 4; ++s) {
    after[s] = static_cast<double>(view.totals[s]) + points[s];
    if (Rules::kGameEndingTotal > 0 && after[s] >= Rules::kGameEndingTotal) reachesEnd = true;
  }
  const auto me = static_cast<std::size_t>(view.seat & 3);
  double best = -1e9;
  for (std::size_t s = 0; s < 4; ++s)
    if (s != me) best = std::max(best, after[s]);
  double value = weights.own * points[me] + weights.lead * (after[me] - best);
  const bool lastDeal = reachesEnd || (Rules::kDealsPerGame > 0 && view.dealsFinished + 1 >= Rules::kDealsPerGame);
  if (lastDeal && LeaderOf(after) == static_cast<int>(me)) value += weights.win;
  return value;
}

template <class Rules>
int HardBot<Rules>::ExtraTricks(BotRandom& random) const {
  const double extra = std::max(0.0, weights_.bidExtraTricks);
  const int whole = static_cast<int>(extra);
  const double part = extra - whole;
  return whole + (part > 0 && static_cast<double>(random.Next() >> 11) * 0x1.0p-53 < part ? 1 : 0);
}

template <class Rules>
bool HardBot<Rules>::OutOfTime(double started) const {
  return budget_.seconds > 0 && Now() - started >= budget_.seconds;
}

template <class Rules>
int HardBot<Rules>::Card(const SeatView& view, std::uint64_t seed) {
  const double started = Now();
  stats_ = {};
  const CardSet legal = RulesCore<Rules>::LegalPlays(view.hand, view.trick);
  if (CountOf(legal) <= 1) return legal ? LowestOf(legal) : kNoCard;
  const WorldSampler sampler(view);
  if (!sampler.Consistent() || view.trick.Turn() != (view.seat & 3)) {
    // Not a view of a real deal at this seat's turn (the counts do not add
    // up): the Normal choice, which needs no worlds.
    const int card = RulesCore<Rules>::NormalCard(view.hand, view.trick, view.memory, [] { return 0; }).card;
    return (legal & Bit(card)) ? card : LowestOf(legal);
  }
  std::array<int, 13> candidates{};
  std::array<double, 13> sums{};
  int k = 0;
  // A card next to a lower candidate of its suit, with only the seat's own cards or cards of
  // finished tricks between them, wins and loses the same tricks: only the lowest of such a run
  // is tried. The board's cards still compete.
  const CardSet known = view.hand | (view.memory.played & ~view.trick.cards);
  for (CardSet rest = legal; rest && k < 13; rest &= rest - 1) {
    const int card = LowestOf(rest);
    const int previous = k > 0 ? candidates[static_cast<std::size_t>(k - 1)] : kNoCard;
    if (previous != kNoCard && SuitOfCard(previous) == SuitOfCard(card) && BetweenKnown(previous, card, known)) continue;
    candidates[static_cast<std::size_t>(k++)] = card;
  }
  if (k == 1) return candidates[0];
  do {
    BotRandom random(WorldSeed(seed, stats_.worlds));
    const DealState world = DealOf(view, sampler.Sample(random));
    for (int i = 0; i < k; ++i) {
      // Every candidate meets the same world and the same later draws.
      DealState deal = world;
      BotRandom draws = random;
      const int card = candidates[static_cast<std::size_t>(i)];
      if (RulesCore<Rules>::MarksTrumped(deal.hands[static_cast<std::size_t>(deal.Turn())], deal.trick, card))
        deal.memory.MarkTrumped(deal.trick.led);
      RulesCore<Rules>::Play(deal, card);
      PlayOut(deal, draws);
      std::array<double, 4> points{};
      for (std::size_t s = 0; s < 4; ++s) points[s] = PointsOf(deal.bids[s], deal.tricksWon[s], view.dealsFinished);
      sums[static_cast<std::size_t>(i)] += Value(view, points, weights_);
    }
    ++stats_.worlds;
    stats_.playouts += k;
  } while (stats_.playouts + k <= budget_.maxPlayouts && !OutOfTime(started));
  int best = 0;
  for (int i = 1; i < k; ++i)
    if (sums[static_cast<std::size_t>(i)] > sums[static_cast<std::size_t>(best)]) best = i;
  stats_.seconds = Now() - started;
  return candidates[static_cast<std::size_t>(best)];
}

template <class Rules>
int HardBot<Rules>::Bid(const SeatView& view, std::uint64_t seed) {
  const double started = Now();
  stats_ = {};
  // Before the first card: the other three hands hold every card but the seat's own.
  SeatView before = view;
  before.seat = view.seat & 3;
  before.memory = {};
  before.cannotHold = {};
  before.tricksWon = {};
  before.tricksDone = 0;
  before.trick.Clear(view.trick.leader & 3);
  for (int s = 0; s < kSeats; ++s)
    before.handSizes[static_cast<std::size_t>(s)] = static_cast<std::int8_t>(s == before.seat ? CountOf(view.hand) : kCardsPerHand);
  const WorldSampler sampler(before);
  constexpr int kBids = 14;
  // A bid's playout deals all 39 hidden cards and plays the whole deal: it
  // counts as this many of the budget's; a few thousand deals fix the trick
  // counts' distribution well enough.
  constexpr int kBidPlayoutCost = 4;
  std::array<double, kBids> sums{};
  const auto me = static_cast<std::size_t>(before.seat);
  if (sampler.Consistent()) {
    do {
      BotRandom random(WorldSeed(seed, stats_.worlds));
      DealState deal = DealOf(before, sampler.Sample(random));
      // Seats still to bid are taken to bid their estimate, as the Normal bots do.
      for (std::size_t s = 0; s < 4; ++s)
        if (s != me && deal.bids[s] == 0) deal.bids[s] = static_cast<std::int8_t>(RulesCore<Rules>::BidEstimate(deal.hands[s]));
      PlayOut(deal, random);
      std::array<double, 4> points{};
      for (std::size_t s = 0; s < 4; ++s)
        if (s != me) points[s] = PointsOf(deal.bids[s], deal.tricksWon[s], before.dealsFinished);
      const int tricks = std::min(kCardsPerHand, deal.tricksWon[me] + ExtraTricks(random));
      for (int bid = Rules::kLowestBid; bid < kBids; ++bid) {
        points[me] = PointsOf(bid, tricks, before.dealsFinished);
        sums[static_cast<std::size_t>(bid)] += Value(before, points, weights_);
      }
      ++stats_.worlds;
      ++stats_.playouts;
    } while (stats_.playouts < std::max(1, budget_.maxPlayouts / kBidPlayoutCost) && !OutOfTime(started));
  }
  stats_.seconds = Now() - started;
  if (stats_.worlds == 0) return std::max(Rules::kLowestBid, RulesCore<Rules>::BidEstimate(view.hand));
  int best = Rules::kLowestBid;
  for (int bid = Rules::kLowestBid + 1; bid < kBids; ++bid)
    if (sums[static_cast<std::size_t>(bid)] > sums[static_cast<std::size_t>(best)]) best = bid;
  return best;
}

template class HardBot<CallBreakRules>;
template class HardBot<CallBridgeRules>;

}  // namespace table
