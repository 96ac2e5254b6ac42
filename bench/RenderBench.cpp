// One frame of the table in the middle of a trick (the hand, two cards played,
// a seat's glow, the labels), drawn whole at 1920x1080 by the software
// renderer with the game's art, as a snapshot or a window without a GPU draws
// it. Target: a median under 6 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/art/Art.h"
#include "common/GameProfileSystem.h"
#include "common/ScriptedBackendClient.h"
#include "common/SilentAudioOutput.h"
#include "engine/Engine.h"
#include "engine/FrameLoop.h"
#include "engine/Instance.h"
#include "engine/sdl/FontBook.h"
#include "engine/sdl/SdlLibrary.h"
#include "engine/sdl/Snapshot.h"
#include "menu/AppServices.h"
#include "table/Autoplayer.h"
#include "table/TableObserver.h"
#include "table/TableScene.h"
#include "table/TableWatch.h"
#include "table/Tables.h"

namespace {

// Counts the cards played so far.
class PlayCount : public table::TableObserver {
 public:
  void CardLanded(int, const Common::IndivisualCardInfo&) override { ++plays; }
  int plays = 0;
};

void BM_RenderTableMidTrick(benchmark::State& state) {
  std::string error;
  auto sdl = engine::sdl::SdlLibrary::Start(0, error);
  auto fonts = sdl ? engine::sdl::FontBook::Load(engine::sdl::FontBook::kDefaultFolder, error) : nullptr;
  auto art = fonts ? art::Art::Open(art::Fonts::Files::Debian(), error) : nullptr;
  if (!art) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::ResetAllInstances();
  {
    engine::Engine engine(7);
    engine.log.SetCapacity(0);
    engine::FrameLoop loop(engine);
    loop.SetMode(engine::ClockMode::Fast);
    Mainmenu::AddAppServices(engine, Mainmenu::DeviceServices(engine, std::make_unique<Common::ScriptedBackendClient>(engine),
                                                              std::make_unique<Common::SilentAudioOutput>()));
    PlayCount count;
    engine.services.Add<table::TableWatch>().Add(count);
    table::RegisterTableScenes(engine);
    engine.scenes.Register("Mainmenu", [](engine::Scene&) {});
    auto& profiles = *Common::GameProfileSystem::instance;
    profiles.SetCurrentGameProfile(0);
    profiles.GetCurrentGameProfile()->isCallBreak = true;
    engine.scenes.LoadNow(table::CallBreakRules::kSceneName);
    table::AutoplayerT<table::CallBreakRules> player(engine, 5);
    // The second trick with two cards on the table.
    while (count.plays < 6) {
      if (!loop.RunUntil([&] { return player.CanAct() || count.plays >= 6; }, 600)) break;
      if (count.plays < 6 && !player.Act()) loop.Advance(0.1);
    }
    loop.Advance(0.2);
    engine.tweens.Sample(engine.queue.Now());
    auto shot = engine::sdl::Snapshot::Create(engine.ui.CanvasSize(), *art, *fonts, engine.log, error);
    if (!shot) {
      state.SkipWithError(error.c_str());
      return;
    }
    shot->Render(engine.ui, engine.queue.Now());  // pictures and texts are made once, before timing
    double now = engine.queue.Now();
    for (auto _ : state) {
      now += 1.0 / 60;  // the glow moves on: every frame differs
      shot->Render(engine.ui, now);
    }
  }
  engine::ResetAllInstances();
}
BENCHMARK(BM_RenderTableMidTrick)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace
