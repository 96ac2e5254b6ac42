// One whole deal of either game, headless in the fast clock mode, through the
// real table scene with an autoplayer in seat 0 that acts only through taps
// (the scene reload of a new game, every few deals, is not timed).

#include <benchmark/benchmark.h>

#include "bench/AllocationCount.h"
#include "common/GameProfileSystem.h"
#include "common/ScriptedBackendClient.h"
#include "common/SilentAudioOutput.h"
#include "engine/Engine.h"
#include "engine/FrameLoop.h"
#include "engine/Instance.h"
#include "menu/AppServices.h"
#include "table/Autoplayer.h"
#include "table/TableScene.h"
#include "table/Tables.h"

namespace {

// Counts of the engine's work, taken apart from the untimed new-game reloads.
struct Work {
  std::uint64_t events = 0, tweens = 0, allocations = 0;
  static Work Now(engine::Engine& engine) {
    return {engine.queue.ScheduledCount(), engine.tweens.MadeCount(), bench::AllocationCount()};
  }
  Work operator-(const Work& o) const { return {events - o.events, tweens - o.tweens, allocations - o.allocations}; }
  Work& operator+=(const Work& o) {
    events += o.events;
    tweens += o.tweens;
    allocations += o.allocations;
    return *this;
  }
};

template <class Rules>
void BM_Deal(benchmark::State& state) {
  engine::ResetAllInstances();
  {
    engine::Engine engine(99);
    engine.log.SetCapacity(0);
    engine::FrameLoop loop(engine);
    loop.SetMode(engine::ClockMode::Fast);
    Mainmenu::AddAppServices(engine, Mainmenu::DeviceServices(engine, std::make_unique<Common::ScriptedBackendClient>(engine),
                                                              std::make_unique<Common::SilentAudioOutput>()));
    table::RegisterTableScenes(engine);
    engine.scenes.Register("Mainmenu", [](engine::Scene&) {});
    auto& profiles = *Common::GameProfileSystem::instance;
    profiles.SetCurrentGameProfile(0);
    profiles.GetCurrentGameProfile()->isCallBreak = Rules::kIsCallBreak;
    engine.scenes.LoadNow(Rules::kSceneName);
    table::AutoplayerT<Rules> player(engine, 5);
    player.resumeSavedGames = false;
    long deals = 0;
    const auto reparentsBefore = engine.ui.Reparents(), movesBefore = engine.ui.SiblingMoves();
    const Work workBefore = Work::Now(engine);
    Work untimed;
    for (auto _ : state) {
      auto* board = table::CBScoreboardUiManagerT<Rules>::instance.get();
      int before = board->AllCardPlayCount;
      while (board->AllCardPlayCount == before) {
        loop.RunUntil([&] { return player.Cued() || player.GameOver() || board->AllCardPlayCount > before; }, 600);
        if (board->AllCardPlayCount > before) break;
        if (player.GameOver()) {
          // A new game reloads the table scene: not part of a deal.
          state.PauseTiming();
          const Work reloadBefore = Work::Now(engine);
          player.StartNewGame();
          loop.RunUntil([&] { return table::CBScoreboardUiManagerT<Rules>::instance.get() != board; }, 10);
          board = table::CBScoreboardUiManagerT<Rules>::instance.get();
          before = board->AllCardPlayCount;
          untimed += Work::Now(engine) - reloadBefore;
          state.ResumeTiming();
          continue;
        }
        if (!player.Act()) {
          state.SkipWithError("the autoplayer found nothing to do");
          return;
        }
      }
      ++deals;
    }
    state.counters["deals/s"] = benchmark::Counter(static_cast<double>(deals), benchmark::Counter::kIsRate);
    // Moves in the node tree per deal (those of the untimed new-game reloads included).
    const double perDeal = deals > 0 ? 1.0 / static_cast<double>(deals) : 0.0;
    state.counters["reparents/deal"] = static_cast<double>(engine.ui.Reparents() - reparentsBefore) * perDeal;
    state.counters["siblingMoves/deal"] = static_cast<double>(engine.ui.SiblingMoves() - movesBefore) * perDeal;
    // Queue entries, tweens and heap allocations per deal, the reloads left out.
    const Work timed = Work::Now(engine) - workBefore - untimed;
    state.counters["events/deal"] = static_cast<double>(timed.events) * perDeal;
    state.counters["tweens/deal"] = static_cast<double>(timed.tweens) * perDeal;
    state.counters["allocs/deal"] = static_cast<double>(timed.allocations) * perDeal;
  }
  engine::ResetAllInstances();
}
BENCHMARK(BM_Deal<table::CallBreakRules>)->Name("BM_Deal/callbreak");
BENCHMARK(BM_Deal<table::CallBridgeRules>)->Name("BM_Deal/callbridge");

}  // namespace
