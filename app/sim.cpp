// callbreak-sim: plays whole games headless in the fast clock mode, through the
// same scenes, components and timed sequences as the game, with an autoplayer
// in seat 0 that acts only through taps. Prints a summary; --trace writes every
// event of the games as JSON Lines.

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "app/BackendChoice.h"
#include "app/SimOptions.h"
#include "common/CoinSystem.h"
#include "common/GameProfileSystem.h"
#include "common/PlaySettings.h"
#include "common/ShareText.h"
#include "common/SilentAudioOutput.h"
#include "common/TrophySystem.h"
#include "engine/DataDir.h"
#include "engine/DeviceId.h"
#include "engine/Engine.h"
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

// A fresh folder for a run that names none; removed at the end. Without a
// TMPDIR it is made in memory (/dev/shm) where there is one: a throwaway store
// need not wait for a disk.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::error_code error;
    const bool shm = !std::getenv("TMPDIR") && std::filesystem::is_directory("/dev/shm", error);
    const std::filesystem::path base = shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string name = (base / "callbreak-sim-XXXXXX").string();
    if (mkdtemp(name.data())) path_ = name;
  }
  ~TemporaryFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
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
int Play(const app::SimOptions& options, engine::Engine& engine, Tally& tally) {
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
  const std::function<bool()> canAct = [&] { return player.Cued() || player.GameOver() || tally.games > played; };
  while (tally.games < options.games) {
    played = tally.games;
    if (!loop.RunUntil(canAct, 3600)) {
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
  TemporaryFolder scratch;
  engine::Engine engine(options.seed);
  engine.log.SetCapacity(200);
  engine.log.SetEcho(options.verbose);
  const auto dataDir = engine::PrepareDataDir(options.dataDir.empty() ? scratch.Path() : std::filesystem::path(options.dataDir), engine.log);
  if (dataDir.empty()) {
    std::fprintf(stderr, "callbreak-sim: cannot use the data folder\n");
    return 1;
  }
  engine.SetStore(engine::OpenStore(dataDir, engine.log));
  // Games whose results cannot be kept prove nothing: refuse them, with the reason.
  if (const std::string problem = engine.Store().SaveProblem(); !problem.empty()) {
    std::fprintf(stderr, "callbreak-sim: progress cannot be saved: %s\n", problem.c_str());
    return 1;
  }
  engine.SetDeviceId(engine::DeviceId::LoadOrCreate(dataDir, engine.log));
  auto backend = app::MakeBackendClient(engine, dataDir, app::BackendOptions{options.backend, options.offline});
  Mainmenu::AddAppServices(engine, Mainmenu::DeviceServices(engine, std::move(backend),
                                                            std::make_unique<Common::SilentAudioOutput>()));
  if (options.table < 0 || options.table >= static_cast<int>(Common::GameProfileSystem::instance->allGameProfile.size())) {
    std::fprintf(stderr, "callbreak-sim: no table %d (there are %zu)\n", options.table,
                 Common::GameProfileSystem::instance->allGameProfile.size());
    return 2;
  }
  auto& watch = engine.services.Add<table::TableWatch>();
  Tally tally;
  watch.Add(tally);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> traceFile(nullptr, std::fclose);
  std::unique_ptr<table::TraceWriter> trace;
  if (!options.trace.empty()) {
    traceFile.reset(std::fopen(options.trace.c_str(), "w"));
    if (!traceFile) {
      std::fprintf(stderr, "callbreak-sim: cannot write %s: %s\n", options.trace.c_str(), std::strerror(errno));
      return 1;
    }
    trace = std::make_unique<table::TraceWriter>(traceFile.get());
    watch.Add(*trace);
  }
  const auto seatNames = SeatPlayers(options);
  if (trace) trace->SetSeatNames(seatNames);
  table::RegisterTableScenes(engine);
  engine.scenes.Register("Mainmenu", [](engine::Scene&) {});

  const int coinsBefore = Common::CoinSystem::instance->GetCurrentBalance();
  const int trophiesBefore = Common::TrophySystem::instance->GetCurrentTrophy();
  const auto started = std::chrono::steady_clock::now();
  const int status = options.callBreak ? Play<table::CallBreakRules>(options, engine, tally)
                                       : Play<table::CallBridgeRules>(options, engine, tally);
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
  if (const std::string problem = engine.Store().SaveProblem(); !problem.empty()) {
    std::fprintf(stderr, "callbreak-sim: progress could not be saved: %s\n", problem.c_str());
    return status ? status : 1;
  }
  return status;
}
