// What the search bots' decisions cost: views of deals played by random legal
// cards to every point of a deal (and bids), each decided at a level in the
// slices a table gives it. Prints the decisions' work (the level's own units:
// playouts for Hard, positions and cards for Expert) and time, and each
// slice's time, natively the thread's time on a core: median, 99th percentile
// and largest. Natively and under node (the web build) the same program, so
// the two can be set side by side.
//
//   callbreak-decision-cost callbreak|callbridge hard|expert DECISIONS [SEED]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ThreadClock.h"
#include "common/BotLevel.h"
#include "engine/Random.h"
#include "table/BotRandom.h"
#include "table/LevelPlayer.h"
#include "table/RulesCore.h"
#include "table/ViewOfDeal.h"

namespace {

using Clock = bench::ThreadClock;

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  return values[k];
}

void Report(const char* what, const std::vector<double>& values, const char* unit) {
  const double largest = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
  std::printf("%-16s median %10.3f, p99 %10.3f, max %10.3f %s\n", what, Percentile(values, 0.5), Percentile(values, 0.99),
              largest, unit);
}

template <class Rules>
int Run(Common::BotLevel level, int decisions, std::uint64_t seed) {
  using Core = table::RulesCore<Rules>;
  table::BotRandom random(seed);
  engine::Random draws(seed);
  table::LevelPlayer<Rules> player;
  std::vector<double> work, ms, sliceMs;
  for (int n = 0; n < decisions; ++n) {
    table::DealState deal;
    int order[52];
    for (int i = 0; i < 52; ++i) order[i] = i;
    for (int i = 51; i > 0; --i) std::swap(order[i], order[random.Below(i + 1)]);
    for (int i = 0; i < 52; ++i) deal.hands[static_cast<std::size_t>(i / 13)] |= table::Bit(order[i]);
    deal.trick.Clear(random.Below(4));
    for (auto& bid : deal.bids) bid = static_cast<std::int8_t>(2 + random.Below(3));
    // One decision in fourteen is a bid, the others a card at any point of the deal.
    const bool bid = n % 14 == 13;
    const int plays = bid ? 0 : random.Below(52);
    for (int i = 0; i < plays; ++i) {
      const table::CardSet legal = Core::LegalPlays(deal.hands[static_cast<std::size_t>(deal.Turn())], deal.trick);
      Core::Play(deal, table::NthOf(legal, random.Below(table::CountOf(legal))));
    }
    table::SeatView view = table::ViewOfDeal(deal, deal.Turn());
    view.dealsFinished = 2;
    if (bid) view.bids = {};
    const auto started = Clock::now();
    bool decided = bid ? player.BeginBid(level, view, draws) : player.BeginCard(level, view, draws);
    while (!decided) {
      const auto slice = Clock::now();
      decided = player.Think();
      sliceMs.push_back(Ms(slice));
    }
    ms.push_back(Ms(started));
    work.push_back(level == Common::BotLevel::Hard ? static_cast<double>(player.Hard().LastStats().playouts)
                                                   : static_cast<double>(player.Expert().Work()));
  }
  std::printf("%s, %s, %d decisions (one in fourteen a bid; times are %s)\n", Rules::kGame, Common::BotLevelName(level),
              decisions, bench::ThreadClock::kKind);
  Report("work", work, level == Common::BotLevel::Hard ? "playouts" : "positions and cards");
  Report("time", ms, "ms");
  Report("slice time", sliceMs, "ms");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto level = argc >= 4 ? Common::ParseBotLevel(argv[2]) : std::nullopt;
  const std::string game = argc >= 2 ? argv[1] : "";
  const int decisions = argc >= 4 ? std::atoi(argv[3]) : 0;
  if ((game != "callbreak" && game != "callbridge") || decisions <= 0 ||
      !(level == Common::BotLevel::Hard || level == Common::BotLevel::Expert)) {
    std::fprintf(stderr, "usage: callbreak-decision-cost callbreak|callbridge hard|expert DECISIONS [SEED]\n");
    return 2;
  }
  const std::uint64_t seed = argc >= 5 ? std::strtoull(argv[4], nullptr, 10) : 1;
  return game == "callbreak" ? Run<table::CallBreakRules>(*level, decisions, seed)
                             : Run<table::CallBridgeRules>(*level, decisions, seed);
}
