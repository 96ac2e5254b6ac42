// callbreak-sim: plays whole games headless in the fast clock mode, through the
// same scenes, components and timed sequences as the game, with an autoplayer
// in seat 0 that acts only through taps. Prints a summary; --trace writes every
// event of the games as JSON Lines.


#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/BackendChoice.h"
#include "app/ScratchFolder.h"
#include "app/SimOptions.h"
#include "common/CoinSystem.h"
#include "common/GameProfileSystem.h"
#include "common/PlaySettings.h"
#include "common/ShareText.h"
#include "common/SilentAudioOutput.h"
#include "common/TrophySystem.h"
#include "engine/DataDir.h"
#include "engine/DataDirLock.h"
#include "engine/DeviceId.h"
#include "engine/Engine.h"
#include "engine/FilePaths.h"
#include "engine/FrameLoop.h"
#include "engine/SqliteStore.h"
#include "menu/AppServices.h"
#include "table/Autoplayer.h"
#include "table/TableScene.h"
#include "table/TableWatch.h"
#include "table/Tables.h"
#include "table/TraceWriter.h"

namespace {

// Counts games and deals, seat 0's prize places as the table awards them, and
// every seat's place by the game's totals (highest first, ties to the lower seat).
class Tally : public table::TableObserver {
 public:
  void Dealt(int, int, const std::array<std::vector<const Common::IndivisualCardInfo*>, 4>&) override { ++deals; }
  void GameEnded(const table::SeatNumbers& totals, int, const std::string& place, int, int) override {
    ++games;
    (place == "first" ? first : place == "second" ? second : lower)++;
    for (int seat = 0; seat < 4; ++seat) {
      int ahead = 0;
      for (int other = 0; other < 4; ++other)
        ahead += totals[static_cast<std::size_t>(other)] > totals[static_cast<std::size_t>(seat)] ||
                 (totals[static_cast<std::size_t>(other)] == totals[static_cast<std::size_t>(seat)] && other < seat);
      ++places[static_cast<std::size_t>(seat)][static_cast<std::size_t>(ahead < 2 ? ahead : 2)];
    }
  }
  long games = 0, deals = 0, first = 0, second = 0, lower = 0;
  // By seat: games in first place, second, and lower.
  std::array<std::array<long, 3>, 4> places{};
};

// Why a run stops before its games are played: a game event that could not
// be stored (its progress would be a lie from there on), or a trace that could
// not be written.
struct StopCheck {
  engine::KeyValueStore& store;
  const table::TraceWriter* trace = nullptr;
  std::string tracePath;

  bool Tripped() const { return store.FailedWrites() > 0 || (trace && !trace->Problem().empty()); }
  std::string Reason() const {
    if (trace && !trace->Problem().empty()) return "cannot write the trace to " + tracePath + ": " + trace->Problem();
    const std::string problem = store.SaveProblem();
    return "progress cannot be saved: " + (problem.empty() ? std::string("a write failed") : problem) +
           "; the game event it belonged to did not happen, and the run stops there";
  }
};

// The store for the summary: its file while every write is kept, else why not
// (a file that could not be used is never named as the store).
std::string StoreSummary(engine::Engine& engine) {
  const std::string problem = engine.Store().SaveProblem();
  if (!problem.empty()) return "not saved (" + problem + ")";
  const auto* sqlite = dynamic_cast<const engine::SqliteStore*>(&engine.Store());
  return sqlite ? sqlite->File().string() : "in memory";
}

// Gives the bots their levels for the run and names who plays each seat.
std::array<std::string, 4> SeatPlayers(const app::SimOptions& options) {
  auto& settings = *Common::PlaySettings::instance;
  std::array<std::string, 4> names{"autoplayer"};
  if (options.seatLevels[0]) names[0] = Common::BotLevelName(*options.seatLevels[0]);
  for (int seat = 1; seat < 4; ++seat) {
    if (const auto level = options.seatLevels[static_cast<std::size_t>(seat)]) settings.SetSeatLevel(seat, *level);
    names[static_cast<std::size_t>(seat)] = Common::BotLevelName(settings.LevelOfSeat(seat));
  }
  return names;
}

template <class Rules>
int Play(const app::SimOptions& options, engine::Engine& engine, Tally& tally, const StopCheck& stop) {
  engine::FrameLoop loop(engine);
  loop.SetMode(engine::ClockMode::Fast);
  auto& profiles = *Common::GameProfileSystem::instance;
  profiles.SetCurrentGameProfile(options.table);
  profiles.GetCurrentGameProfile()->isCallBreak = Rules::kIsCallBreak;
  engine.scenes.LoadNow(Rules::kSceneName);
  table::AutoplayerT<Rules> player(engine, options.seed ^ 0x5eed);
  player.level = options.seatLevels[0];
  long played = 0;
  // One condition for every wait: made once, not once a tap.
  const std::function<bool()> canAct = [&] { return player.Cued() || player.GameOver() || tally.games > played || stop.Tripped(); };
  while (tally.games < options.games) {
    played = tally.games;
    const bool moved = loop.RunUntil(canAct, 3600);
    if (stop.Tripped()) {
      std::fprintf(stderr, "callbreak-sim: %s\n", stop.Reason().c_str());
      // The lost event is undone in memory too, so the summary tells what the store holds.
      loop.RunUntil([&] { return !engine.Store().WritesHeld(); }, 1);
      return 1;
    }
    if (!moved) {
      std::fprintf(stderr, "callbreak-sim: the table stalled at %.2f s of virtual time\n", engine.queue.Now());
      return 1;
    }
    if (tally.games >= options.games) break;
    if (player.GameOver()) {
      const auto* board = table::CBScoreboardUiManagerT<Rules>::instance.get();
      player.StartNewGame();
      loop.RunUntil([&] { return table::CBScoreboardUiManagerT<Rules>::instance.get() != board; }, 10);
    } else if (!player.Act()) {
      loop.Advance(0.1);  // nothing could be tapped yet (something covers it): let time pass
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  app::SimOptions options;
  std::string error;
  if (!app::ParseSimOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "callbreak-sim: %s\n%s", error.c_str(), app::SimUsage().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(app::SimUsage().c_str(), stdout);
    return 0;
  }
  // Before the engine, so that they go after it: the folder stays locked, and
  // there, until its files are closed.
  std::optional<app::ScratchFolder> scratch;
  std::unique_ptr<engine::DataDirLock> lock;
  engine::Engine engine(options.seed);
  engine.log.SetCapacity(200);
  engine.log.SetEcho(options.verbose);
  // A folder of the run's own only when none is named.
  if (options.dataDir.empty()) scratch.emplace(engine.log);
  std::string problem;
  const auto dataDir =
      engine::PrepareDataDir(scratch ? scratch->Path() : std::filesystem::path(options.dataDir), engine.log, &problem);
  if (dataDir.empty()) {
    std::fprintf(stderr, "callbreak-sim: cannot use the data folder: %s\n", problem.c_str());
    return 1;
  }
  // Before anything in the folder is opened: a second copy there would lose one copy's games.
  lock = engine::DataDirLock::Take(dataDir, "callbreak-sim", engine.log, problem);
  if (!lock) {
    std::fprintf(stderr, "callbreak-sim: %s\n", problem.c_str());
    return 1;
  }
  engine.SetStore(engine::OpenStore(dataDir, engine.log));
  // Games whose results cannot be kept prove nothing: refuse them, with the reason.
  if (const std::string saveProblem = engine.Store().SaveProblem(); !saveProblem.empty()) {
    std::fprintf(stderr, "callbreak-sim: progress cannot be saved: %s\n", saveProblem.c_str());
    return 1;
  }
  const auto identity = engine::DeviceId::LoadOrCreate(dataDir, engine.Store(), engine.log);
  engine.SetDeviceId(identity.id);
  if (!identity.unreadable.empty())
    std::fprintf(stderr, "callbreak-sim: offline this run: %s\n", identity.unreadable.c_str());
  auto backend = app::MakeBackendClient(engine, dataDir,
                                        app::BackendOptions{options.backend, options.offline, identity.unreadable});
  Mainmenu::AddAppServices(engine, Mainmenu::DeviceServices(engine, std::move(backend),
                                                            std::make_unique<Common::SilentAudioOutput>()));
  // The services have read their values: what damage cost them is known now.
  if (const std::string damage = engine.Store().TakeDamageNotice(); !damage.empty())
    std::fprintf(stderr, "callbreak-sim: saved progress was damaged and partly reset: %s\n", damage.c_str());
  if (options.table < 0 || options.table >= static_cast<int>(Common::GameProfileSystem::instance->allGameProfile.size())) {
    // In the game's words.
    std::fprintf(stderr, "callbreak-sim: there is no table %d (the tables are 0 to %zu)\n", options.table,
                 Common::GameProfileSystem::instance->allGameProfile.size() - 1);
    return 2;
  }
  auto& watch = engine.services.Add<table::TableWatch>();
  Tally tally;
  watch.Add(tally);
  engine::OutputStream traceFile(nullptr, std::fclose);
  std::unique_ptr<table::TraceWriter> trace;
  if (!options.trace.empty()) {
    traceFile = engine::OpenOutputFile(options.trace, "the trace", problem);
    if (!traceFile) {
      std::fprintf(stderr, "callbreak-sim: %s\n", problem.c_str());
      return 1;
    }
    trace = std::make_unique<table::TraceWriter>(traceFile.get());
    watch.Add(*trace);
  }
  const StopCheck stop{engine.Store(), trace.get(), options.trace};
  const auto seatNames = SeatPlayers(options);
  if (trace) trace->SetSeatNames(seatNames);
  table::RegisterTableScenes(engine);
  engine.scenes.Register("Mainmenu", [](engine::Scene&) {});

  const int coinsBefore = Common::CoinSystem::instance->GetCurrentBalance();
  const int trophiesBefore = Common::TrophySystem::instance->GetCurrentTrophy();
  const auto started = std::chrono::steady_clock::now();
  const int status = options.callBreak ? Play<table::CallBreakRules>(options, engine, tally, stop)
                                       : Play<table::CallBridgeRules>(options, engine, tally, stop);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("game: %s, table %d, seed %llu, store %s\n", options.callBreak ? "callbreak" : "callbridge",
              options.table, static_cast<unsigned long long>(options.seed), StoreSummary(engine).c_str());
  std::printf("games: %ld, deals: %ld\n", tally.games, tally.deals);
  std::printf("seat 0's prizes: first %ld, second %ld, lower %ld\n", tally.first, tally.second, tally.lower);
  for (std::size_t seat = 0; seat < 4; ++seat) {
    const auto& p = tally.places[seat];
    std::printf("seat %zu (%s): first %ld (%s), second %ld (%s), lower %ld (%s)\n", seat, seatNames[seat].c_str(),
                p[0], Common::ShareText(p[0], tally.games).c_str(), p[1], Common::ShareText(p[1], tally.games).c_str(), p[2],
                Common::ShareText(p[2], tally.games).c_str());
  }
  std::printf("coins: %d -> %d, trophies: %d -> %d\n", coinsBefore, Common::CoinSystem::instance->GetCurrentBalance(),
              trophiesBefore, Common::TrophySystem::instance->GetCurrentTrophy());
  std::printf("wall time: %.3f s, %.0f games/s\n", wall, wall > 0 ? static_cast<double>(tally.games) / wall : 0.0);
  if (const std::string saveProblem = engine.Store().SaveProblem(); !saveProblem.empty() && status == 0) {
    std::fprintf(stderr, "callbreak-sim: progress could not be saved: %s\n", saveProblem.c_str());
    return 1;
  }
  return status;
}
