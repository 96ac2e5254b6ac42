// The rules core alone: whole deals of random legal plays and of four Normal
// bots, and the Hard bot's decisions (mid-deal, the first card of a deal, a
// bid) at its default budget, with the playouts and worlds each one took.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "table/BotRandom.h"
#include "table/HardBot.h"
#include "table/RulesCore.h"
#include "table/ViewOfDeal.h"

namespace {

using table::BotRandom;
using table::CardSet;
using table::DealState;

DealState Shuffled(BotRandom& random) {
  DealState deal;
  int order[52];
  for (int i = 0; i < 52; ++i) order[i] = i;
  for (int i = 51; i > 0; --i) std::swap(order[i], order[random.Below(i + 1)]);
  for (int i = 0; i < 52; ++i) deal.hands[static_cast<std::size_t>(i / 13)] |= table::Bit(order[i]);
  deal.trick.Clear(random.Below(4));
  return deal;
}

template <class Rules>
void RandomPlay(DealState& deal, BotRandom& random) {
  const CardSet legal = table::RulesCore<Rules>::LegalPlays(deal.hands[static_cast<std::size_t>(deal.Turn())], deal.trick);
  table::RulesCore<Rules>::Play(deal, table::NthOf(legal, random.Below(table::CountOf(legal))));
}

template <class Rules>
void BM_CoreRandomDeal(benchmark::State& state) {
  BotRandom random(1);
  for (auto _ : state) {
    DealState deal = Shuffled(random);
    while (!deal.Over()) RandomPlay<Rules>(deal, random);
    benchmark::DoNotOptimize(deal.tricksWon);
  }
  state.counters["deals/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CoreRandomDeal<table::CallBreakRules>)->Name("BM_CoreRandomDeal/callbreak");
BENCHMARK(BM_CoreRandomDeal<table::CallBridgeRules>)->Name("BM_CoreRandomDeal/callbridge");

template <class Rules>
void BM_CoreBotDeal(benchmark::State& state) {
  BotRandom random(2);
  for (auto _ : state) {
    DealState deal = Shuffled(random);
    while (!deal.Over()) {
      const auto play = table::RulesCore<Rules>::NormalCard(deal.hands[static_cast<std::size_t>(deal.Turn())], deal.trick,
                                                            deal.memory, [&] { return random.Below(4); });
      if (play.marksLedTrumped) deal.memory.MarkTrumped(deal.trick.led);
      table::RulesCore<Rules>::Play(deal, play.card);
    }
    benchmark::DoNotOptimize(deal.tricksWon);
  }
  state.counters["deals/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CoreBotDeal<table::CallBreakRules>)->Name("BM_CoreBotDeal/callbreak");
BENCHMARK(BM_CoreBotDeal<table::CallBridgeRules>)->Name("BM_CoreBotDeal/callbridge");

// Views of seat to play after `plays` random cards of fresh deals, with bids, in a game's third deal.
template <class Rules>
std::vector<table::SeatView> ViewsAt(int plays) {
  BotRandom random(3);
  std::vector<table::SeatView> views;
  for (int n = 0; n < 64; ++n) {
    DealState deal = Shuffled(random);
    for (auto& bid : deal.bids) bid = static_cast<std::int8_t>(2 + random.Below(3));
    for (int i = 0; i < plays; ++i) RandomPlay<Rules>(deal, random);
    table::SeatView view = table::ViewOfDeal(deal, deal.Turn());
    view.dealsFinished = 2;
    views.push_back(view);
  }
  return views;
}

// One Hard decision per iteration at the default budget: `plays` cards into
// the deal (0: the first card; -1: a bid), over a round of different deals.
template <class Rules>
void BM_HardDecision(benchmark::State& state) {
  const int plays = static_cast<int>(state.range(0));
  const auto views = ViewsAt<Rules>(std::max(plays, 0));
  table::HardBot<Rules> bot;
  std::size_t next = 0;
  double playouts = 0, worlds = 0, slowest = 0;
  for (auto _ : state) {
    const auto& view = views[next++ % views.size()];
    const auto started = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(plays < 0 ? bot.Bid(view, next) : bot.Card(view, next));
    slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    playouts += bot.LastStats().playouts;
    worlds += bot.LastStats().worlds;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["playouts"] = playouts / n;
  state.counters["worlds"] = worlds / n;
  state.counters["slowest_ms"] = slowest * 1000.0;
}
// Trick 5, second to play; the first card of a deal; a bid.
BENCHMARK(BM_HardDecision<table::CallBreakRules>)->Name("BM_HardDecision/callbreak")->Arg(17)->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HardDecision<table::CallBridgeRules>)->Name("BM_HardDecision/callbridge")->Arg(17)->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond);

}  // namespace
