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

// Whether playing the card marks the led suit as trumped, as a Normal bot's trump on another suit does.
bool MarksLedTrumped(const Trick& trick, int card) {
  return trick.count > 0 && trick.led != kTrumpSuit && SuitOfCard(card) == kTrumpSuit;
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

}  // namespace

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
double HardBot<Rules>::Value(const SeatView& view, const DealState& deal, const HardWeights& weights) {
  std::array<double, 4> points{}, after{};
  bool reachesEnd = false;
  for (int s = 0; s < kSeats; ++s) {
    const auto i = static_cast<std::size_t>(s);
    typename Rules::Number total = 0;
    auto bid = static_cast<typename Rules::Number>(deal.bids[i]);
    RulesCore<Rules>::ScoreSeat(total, bid, deal.tricksWon[i], view.dealsFinished);
    points[i] = static_cast<double>(total);
    after[i] = static_cast<double>(view.totals[i]) + points[i];
    if (Rules::kGameEndingTotal > 0 && after[i] >= Rules::kGameEndingTotal) reachesEnd = true;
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
  if (!sampler.Consistent()) {
    // The counts do not add up (not a view of a real deal): the Normal choice, which needs no worlds.
    const int card = RulesCore<Rules>::NormalCard(view.hand, view.trick, view.memory, [] { return 0; }).card;
    return (legal & Bit(card)) ? card : LowestOf(legal);
  }
  std::array<int, 13> candidates{};
  std::array<double, 13> sums{};
  int k = 0;
  for (CardSet rest = legal; rest && k < 13; rest &= rest - 1) candidates[static_cast<std::size_t>(k++)] = LowestOf(rest);
  do {
    BotRandom random(WorldSeed(seed, stats_.worlds));
    const DealState world = DealOf(view, sampler.Sample(random));
    for (int i = 0; i < k; ++i) {
      // Every candidate meets the same world and the same later draws.
      DealState deal = world;
      BotRandom draws = random;
      const int card = candidates[static_cast<std::size_t>(i)];
      if (MarksLedTrumped(deal.trick, card)) deal.memory.MarkTrumped(deal.trick.led);
      RulesCore<Rules>::Play(deal, card);
      PlayOut(deal, draws);
      sums[static_cast<std::size_t>(i)] += Value(view, deal, weights_);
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
      for (int bid = Rules::kLowestBid; bid < kBids; ++bid) {
        deal.bids[me] = static_cast<std::int8_t>(bid);
        sums[static_cast<std::size_t>(bid)] += Value(before, deal, weights_);
      }
      ++stats_.worlds;
      ++stats_.playouts;
    } while (stats_.playouts < budget_.maxPlayouts && !OutOfTime(started));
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
