// Whole games on the rules core alone, every seat played at a level of its
// own, and how often each finishes first, second or lower (places by the
// game's totals, ties to the lower seat, as the table ranks them). Call Break
// games are five deals; Call Bridge games run until a total reaches 30.
//
//   callbreak-core-arena callbreak|callbridge GAMES [options]
//     --seed S             the run's seed (game g is dealt from S * 1000003 + g)
//     --seat N=LEVEL       who plays seat N: easy, normal, hard or expert (normal when not given)
//     --rotate             the lineup moves one seat on every game, so each level sits in
//                          every seat equally often; the lines then follow the players
//     --hard-playouts N    the Hard bot's playouts per decision
//     --expert-work N      the Expert bot's work per decision (positions searched and cards played)
//     --expert-worlds N    the Expert bot's sampled deals per decision at most
//     --exact-tricks N     tricks left from which the Expert bot solves a deal exactly
//     --solve-work N       the Expert bot's largest solve of one deal
//     --bid-tries N        the Expert bot's draws per sampled deal to match the estimate bidders' bids
//     --bid-deals N        the Expert bot's deals played out to tell a hand's strength for its bid
//     --bid-odds FILE      the Expert bot's bid odds from a file (ExpertBidOdds's text)
//     --bid-samples FILE   writes each Expert bid's strong seats, strength bin and the tricks taken
//     --bid-extra X        the Hard bot's bid correction for lineup place 0 (its own: 0.6 / 0.4)
//     --open-hands         lineup place 0 sees every hand when it plays (a bound on what more knowledge gives)
//
// The lines "seat N (level): first ..." sum over processes like the simulator's (bench/arena.sh).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "common/BotLevel.h"
#include "common/ShareText.h"
#include "engine/Random.h"
#include "table/BotRandom.h"
#include "table/LevelPlayer.h"
#include "table/RulesCore.h"
#include "table/ViewOfDeal.h"

namespace {

using table::CardSet;
using table::DealState;
using table::kSeats;

struct Options {
  long games = 200;
  std::uint64_t seed = 1;
  std::array<Common::BotLevel, 4> levels{Common::BotLevel::Normal, Common::BotLevel::Normal, Common::BotLevel::Normal,
                                         Common::BotLevel::Normal};
  bool rotate = false;
  table::HardBudget hard;
  table::ExpertBudget expert;
  // Below 0: the Hard bot's own.
  double bidExtra = -1;
  // Lineup place 0 sees every hand (a bound on what knowing more could give).
  bool openHands = false;
  // Where each Expert bid's hand strength and the tricks then taken go (lines "GAME STRONG BIN TRICKS").
  std::string samplesFile;
};

struct Tally {
  long games = 0, deals = 0;
  // By lineup place: first, second, lower.
  std::array<std::array<long, 3>, 4> places{};
  std::array<double, 4> totals{};
  // By lineup place, over the deals with bids: bids, tricks, bids made.
  std::array<double, 4> bids{}, tricks{}, made{};
  long bidDeals = 0;
};

void Shuffle(DealState& deal, table::BotRandom& random) {
  int order[52];
  for (int i = 0; i < 52; ++i) order[i] = i;
  for (int i = 51; i > 0; --i) std::swap(order[i], order[random.Below(i + 1)]);
  for (int i = 0; i < 52; ++i) deal.hands[static_cast<std::size_t>(i / 13)] |= table::Bit(order[i]);
}

template <class Rules>
class Match {
 public:
  Match(const Options& options, std::FILE* samples) : options_(options), samples_(samples) {
    table::HardWeights weights = table::HardBot<Rules>::DefaultWeights();
    for (auto& player : players_) player = std::make_unique<table::LevelPlayer<Rules>>(options.hard, options.expert, weights);
    if (options.bidExtra >= 0) weights.bidExtraTricks = options.bidExtra;
    place0_ = std::make_unique<table::LevelPlayer<Rules>>(options.hard, options.expert, weights);
  }

  void Play(long game, Tally& tally) {
    using Core = table::RulesCore<Rules>;
    const int shift = options_.rotate ? static_cast<int>(game % 4) : 0;
    // The lineup place playing each seat this game.
    std::array<int, 4> placeOf{};
    for (int s = 0; s < kSeats; ++s) placeOf[static_cast<std::size_t>(s)] = (s - shift + 4) & 3;
    table::BotRandom deals(options_.seed * 1000003ull + static_cast<std::uint64_t>(game));
    engine::Random draws(deals.Next());
    std::array<typename Rules::Number, 4> totals{};
    int dealer = 0;  // the first dealer is seat 0, as at the table
    int dealsFinished = 0;
    const auto levelOf = [&](int seat) { return options_.levels[static_cast<std::size_t>(placeOf[static_cast<std::size_t>(seat)])]; };
    const auto viewOf = [&](const DealState& deal, int seat, bool withBids) {
      table::SeatView view = table::ViewOfDeal(deal, seat);
      for (int s = 0; s < kSeats; ++s) view.totals[static_cast<std::size_t>(s)] = static_cast<float>(totals[static_cast<std::size_t>(s)]);
      view.dealsFinished = dealsFinished;
      view.withBids = withBids;
      for (int s = 0; s < kSeats; ++s) {
        const Common::BotLevel level = levelOf(s);
        if (level == Common::BotLevel::Easy || level == Common::BotLevel::Normal)
          view.estimateBidders = static_cast<std::uint8_t>(view.estimateBidders | (1u << s));
      }
      if (options_.openHands && placeOf[static_cast<std::size_t>(seat)] == 0)
        for (int s = 0; s < kSeats; ++s)
          if (s != seat) view.cannotHold[static_cast<std::size_t>(s)] = table::kWholeDeck & ~deal.hands[static_cast<std::size_t>(s)];
      return view;
    };
    for (;;) {
      DealState deal;
      Shuffle(deal, deals);
      deal.trick.Clear(table::NextSeat(dealer));
      const bool withBids = !(Rules::kFirstDealWithoutBids && dealsFinished == 0);
      // Each Expert's strong seats and strength bin at its bid.
      std::array<std::array<int, 2>, 4> sampled{};
      if (withBids) {
        for (int k = 1; k <= kSeats; ++k) {
          const int s = (dealer + k) & 3;
          // Like every bot at the table, at least 2.
          auto& player = PlayerOf(s, placeOf);
          const int bid = player.BidNow(levelOf(s), viewOf(deal, s, true), draws);
          deal.bids[static_cast<std::size_t>(s)] = static_cast<std::int8_t>(std::max(bid, 2));
          if (levelOf(s) == Common::BotLevel::Expert)
            sampled[static_cast<std::size_t>(s)] = {player.Expert().StrongSeats(), player.Expert().BidBin()};
        }
      }
      while (!deal.Over()) {
        const int s = deal.Turn();
        const table::BotPlay play = PlayerOf(s, placeOf).CardNow(levelOf(s), viewOf(deal, s, withBids), draws);
        if (play.marksLedTrumped) deal.memory.MarkTrumped(deal.trick.led);
        Core::Play(deal, play.card);
      }
      if (samples_ && withBids)
        for (int s = 0; s < kSeats; ++s)
          if (levelOf(s) == Common::BotLevel::Expert)
            std::fprintf(samples_, "%s %d %d %d\n", Rules::kGame, sampled[static_cast<std::size_t>(s)][0],
                         sampled[static_cast<std::size_t>(s)][1], deal.tricksWon[static_cast<std::size_t>(s)]);
      if (withBids) {
        ++tally.bidDeals;
        for (int s = 0; s < kSeats; ++s) {
          const auto place = static_cast<std::size_t>(placeOf[static_cast<std::size_t>(s)]);
          tally.bids[place] += deal.bids[static_cast<std::size_t>(s)];
          tally.tricks[place] += deal.tricksWon[static_cast<std::size_t>(s)];
          tally.made[place] += deal.tricksWon[static_cast<std::size_t>(s)] >= deal.bids[static_cast<std::size_t>(s)];
        }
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
    ++tally.games;
    tally.deals += dealsFinished;
    for (int seat = 0; seat < kSeats; ++seat) {
      int ahead = 0;
      for (int other = 0; other < kSeats; ++other)
        ahead += totals[static_cast<std::size_t>(other)] > totals[static_cast<std::size_t>(seat)] ||
                 (totals[static_cast<std::size_t>(other)] == totals[static_cast<std::size_t>(seat)] && other < seat);
      const auto place = static_cast<std::size_t>(placeOf[static_cast<std::size_t>(seat)]);
      ++tally.places[place][static_cast<std::size_t>(ahead < 2 ? ahead : 2)];
      tally.totals[place] += static_cast<double>(totals[static_cast<std::size_t>(seat)]);
    }
  }

 private:
  const Options& options_;
  std::FILE* samples_;
  std::array<std::unique_ptr<table::LevelPlayer<Rules>>, 4> players_;
  std::unique_ptr<table::LevelPlayer<Rules>> place0_;
  table::LevelPlayer<Rules>& PlayerOf(int seat, const std::array<int, 4>& placeOf) {
    return placeOf[static_cast<std::size_t>(seat)] == 0 ? *place0_ : *players_[static_cast<std::size_t>(seat)];
  }
};

template <class Rules>
Tally Run(const Options& options) {
  Tally tally;
  std::FILE* samples = options.samplesFile.empty() ? nullptr : std::fopen(options.samplesFile.c_str(), "w");
  if (!options.samplesFile.empty() && !samples) std::perror(options.samplesFile.c_str());
  Match<Rules> match(options, samples);
  for (long g = 0; g < options.games; ++g) match.Play(g, tally);
  if (samples) std::fclose(samples);
  return tally;
}

bool ParseSeat(const char* text, Options& options) {
  if (std::strlen(text) < 3 || text[1] != '=' || text[0] < '0' || text[0] > '3') return false;
  const auto level = Common::ParseBotLevel(text + 2);
  if (!level) return false;
  options.levels[static_cast<std::size_t>(text[0] - '0')] = *level;
  return true;
}

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s callbreak|callbridge GAMES [--seed S] [--seat N=LEVEL ...] [--rotate] [--hard-playouts N]\n"
               "       [--expert-work N] [--expert-worlds N] [--exact-tricks N] [--solve-work N] [--bid-tries N]\n"
               "       [--bid-deals N] [--bid-odds FILE] [--bid-samples FILE] [--bid-extra X] [--open-hands]\n",
               program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage(argv[0]);
  Options options;
  const std::string game = argv[1];
  std::string oddsFile;
  options.games = std::atol(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const std::string flag = argv[i];
    const bool valued = i + 1 < argc;
    if (flag == "--rotate") options.rotate = true;
    else if (flag == "--seed" && valued) options.seed = std::strtoull(argv[++i], nullptr, 10);
    else if (flag == "--seat" && valued) {
      if (!ParseSeat(argv[++i], options)) return Usage(argv[0]);
    } else if (flag == "--hard-playouts" && valued) options.hard.maxPlayouts = std::atoi(argv[++i]);
    else if (flag == "--expert-work" && valued) options.expert.work = std::atoll(argv[++i]);
    else if (flag == "--expert-worlds" && valued) options.expert.worlds = std::atoi(argv[++i]);
    else if (flag == "--exact-tricks" && valued) options.expert.exactTricks = std::atoi(argv[++i]);
    else if (flag == "--solve-work" && valued) options.expert.solveWork = std::atoll(argv[++i]);
    else if (flag == "--bid-extra" && valued) options.bidExtra = std::atof(argv[++i]);
    else if (flag == "--open-hands") options.openHands = true;
    else if (flag == "--bid-tries" && valued) options.expert.bidTries = std::atoi(argv[++i]);
    else if (flag == "--bid-deals" && valued) options.expert.bidDeals = std::atoi(argv[++i]);
    else if (flag == "--bid-odds" && valued) oddsFile = argv[++i];
    else if (flag == "--bid-samples" && valued) options.samplesFile = argv[++i];
    else return Usage(argv[0]);
  }
  if (options.games <= 0 || (game != "callbreak" && game != "callbridge")) return Usage(argv[0]);
  std::optional<table::ExpertBidOdds> odds;
  if (!oddsFile.empty()) {
    std::ifstream in(oddsFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    odds = table::ExpertBidOdds::Parse(text, error);
    if (!odds) {
      std::fprintf(stderr, "%s: %s\n", oddsFile.c_str(), error.c_str());
      return 2;
    }
    options.expert.odds = &*odds;
  }
  const auto started = std::chrono::steady_clock::now();
  const Tally t = game == "callbreak" ? Run<table::CallBreakRules>(options) : Run<table::CallBridgeRules>(options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("games: %ld, deals: %ld%s\n", t.games, t.deals, options.rotate ? " (rotated: each line follows one player round the table)" : "");
  for (std::size_t p = 0; p < 4; ++p) {
    const auto& places = t.places[p];
    const double bidDeals = t.bidDeals > 0 ? static_cast<double>(t.bidDeals) : 1.0;
    std::printf("seat %zu (%s): first %ld (%s), second %ld (%s), lower %ld (%s), mean total %.2f,"
                " bid %.2f, tricks %.2f, made %.1f%%\n",
                p, Common::BotLevelName(options.levels[p]), places[0], Common::ShareText(places[0], t.games).c_str(), places[1],
                Common::ShareText(places[1], t.games).c_str(), places[2], Common::ShareText(places[2], t.games).c_str(),
                t.totals[p] / static_cast<double>(t.games), t.bids[p] / bidDeals, t.tricks[p] / bidDeals,
                100.0 * t.made[p] / bidDeals);
  }
  std::printf("wall time: %.3f s\n", seconds);
  return 0;
}
