// Whole games on the rules core alone: one seat played by the Hard bot (or,
// for the baseline, a Normal bot), the other three by Normal bots, and the
// rate at which that seat finishes first. Call Break games are five deals;
// Call Bridge games run until a total reaches 30.
//
//   callbreak-core-arena callbreak|callbridge GAMES [SEED] [PLAYOUTS] [OWN LEAD WIN [EXTRA]] [--normal]
//
// OWN LEAD WIN EXTRA are the evaluation's weights (HardWeights); without them the bot's defaults for the game.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "table/BotRandom.h"
#include "table/HardBot.h"
#include "table/RulesCore.h"
#include "table/ViewOfDeal.h"

namespace {

using table::BotRandom;
using table::CardSet;
using table::DealState;
using table::kSeats;

struct Options {
  int games = 200;
  std::uint64_t seed = 1;
  int playouts = table::HardBudget::kDefaultPlayouts;
  // Left at a negative own weight: the bot's defaults for the game.
  table::HardWeights weights{-1.0, 0, 0, 0};
  bool normal = false;
};

struct Tally {
  int games = 0;
  int first = 0;        // by the table's rule: ties to the lower seat
  int strictFirst = 0;  // above every other seat
  double total = 0;
  double deals = 0;
  double bids = 0, tricks = 0, made = 0, bidDeals = 0;
};

void Shuffle(DealState& deal, BotRandom& random) {
  int order[52];
  for (int i = 0; i < 52; ++i) order[i] = i;
  for (int i = 51; i > 0; --i) std::swap(order[i], order[random.Below(i + 1)]);
  for (int i = 0; i < 52; ++i) deal.hands[static_cast<std::size_t>(i / 13)] |= table::Bit(order[i]);
}

template <class Rules>
void PlayGame(const Options& options, std::uint64_t seed, Tally& tally) {
  using Core = table::RulesCore<Rules>;
  BotRandom random(seed);
  const table::HardWeights weights = options.weights.own < 0 ? table::HardBot<Rules>::DefaultWeights() : options.weights;
  table::HardBot<Rules> hard(table::HardBudget::Playouts(options.playouts), weights);
  std::array<typename Rules::Number, 4> totals{};
  int dealer = random.Below(4);
  int dealsFinished = 0;
  const auto viewOf = [&](const DealState& deal, bool withBids) {
    table::SeatView view = table::ViewOfDeal(deal, 0);
    for (int s = 0; s < kSeats; ++s) view.totals[static_cast<std::size_t>(s)] = static_cast<float>(totals[static_cast<std::size_t>(s)]);
    view.dealsFinished = dealsFinished;
    view.withBids = withBids;
    return view;
  };
  for (;;) {
    DealState deal;
    Shuffle(deal, random);
    deal.trick.Clear(table::NextSeat(dealer));
    const bool withBids = !(Rules::kFirstDealWithoutBids && dealsFinished == 0);
    if (withBids) {
      for (int k = 1; k <= kSeats; ++k) {
        const int s = (dealer + k) & 3;
        const CardSet hand = deal.hands[static_cast<std::size_t>(s)];
        const int bid = s == 0 && !options.normal ? hard.Bid(viewOf(deal, true), random.Next()) : Core::BidEstimate(hand);
        deal.bids[static_cast<std::size_t>(s)] = static_cast<std::int8_t>(bid);
      }
    }
    while (!deal.Over()) {
      const int s = deal.Turn();
      int card;
      if (s == 0 && !options.normal) {
        card = hard.Card(viewOf(deal, withBids), random.Next());
        if (Core::MarksTrumped(deal.hands[static_cast<std::size_t>(s)], deal.trick, card))
          deal.memory.MarkTrumped(deal.trick.led);
      } else {
        const table::BotPlay play = Core::NormalCard(deal.hands[static_cast<std::size_t>(s)], deal.trick, deal.memory,
                                                     [&] { return random.Below(4); });
        if (play.marksLedTrumped) deal.memory.MarkTrumped(deal.trick.led);
        card = play.card;
      }
      Core::Play(deal, card);
    }
    if (withBids) {
      tally.bids += deal.bids[0];
      tally.tricks += deal.tricksWon[0];
      tally.made += deal.tricksWon[0] >= deal.bids[0];
      tally.bidDeals += 1;
    }
    bool reached = false;
    for (int s = 0; s < kSeats; ++s) {
      auto bid = static_cast<typename Rules::Number>(deal.bids[static_cast<std::size_t>(s)]);
      Core::ScoreSeat(totals[static_cast<std::size_t>(s)], bid, deal.tricksWon[static_cast<std::size_t>(s)], dealsFinished);
      if (Rules::kGameEndingTotal > 0 && totals[static_cast<std::size_t>(s)] >= Rules::kGameEndingTotal) reached = true;
    }
    ++dealsFinished;
    dealer = table::NextSeat(dealer);
    if (Rules::kDealsPerGame > 0 && dealsFinished >= Rules::kDealsPerGame) break;
    if (reached || dealsFinished >= 200) break;
  }
  int leader = 0;
  double value = 0;
  bool strict = true;
  for (int s = 0; s < kSeats; ++s) {
    const double t = static_cast<double>(totals[static_cast<std::size_t>(s)]);
    if (t > value) {
      leader = s;
      value = t;
    }
    if (s > 0 && t >= static_cast<double>(totals[0])) strict = false;
  }
  ++tally.games;
  tally.first += leader == 0;
  tally.strictFirst += strict;
  tally.total += static_cast<double>(totals[0]);
  tally.deals += dealsFinished;
}

template <class Rules>
Tally Run(const Options& options) {
  Tally tally;
  for (int g = 0; g < options.games; ++g) PlayGame<Rules>(options, options.seed * 1000003ull + static_cast<std::uint64_t>(g), tally);
  return tally;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s callbreak|callbridge GAMES [SEED] [PLAYOUTS] [OWN LEAD WIN [EXTRA]] [--normal]\n", argv[0]);
    return 2;
  }
  Options options;
  const std::string game = argv[1];
  options.games = std::atoi(argv[2]);
  int positional = 0;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--normal") == 0) {
      options.normal = true;
      continue;
    }
    switch (positional++) {
      case 0: options.seed = std::strtoull(argv[i], nullptr, 10); break;
      case 1: options.playouts = std::atoi(argv[i]); break;
      case 2:
        options.weights = table::HardWeights{};
        options.weights.own = std::atof(argv[i]);
        break;
      case 3: options.weights.lead = std::atof(argv[i]); break;
      case 4: options.weights.win = std::atof(argv[i]); break;
      case 5: options.weights.bidExtraTricks = std::atof(argv[i]); break;
      default: break;
    }
  }
  if (options.games <= 0 || (game != "callbreak" && game != "callbridge")) {
    std::fprintf(stderr, "unknown game or no games\n");
    return 2;
  }
  const Tally t = game == "callbreak" ? Run<table::CallBreakRules>(options) : Run<table::CallBridgeRules>(options);
  std::printf("%s %s games %d first %d (%.1f %%) strict first %d (%.1f %%) mean total %.2f deals/game %.2f"
              " bid %.2f tricks %.2f made %.1f %%\n",
              game.c_str(), options.normal ? "normal" : "hard", t.games, t.first, 100.0 * t.first / t.games, t.strictFirst,
              100.0 * t.strictFirst / t.games, t.total / t.games, t.deals / t.games, t.bidDeals ? t.bids / t.bidDeals : 0.0,
              t.bidDeals ? t.tricks / t.bidDeals : 0.0, t.bidDeals ? 100.0 * t.made / t.bidDeals : 0.0);
  return 0;
}
