// daily-bonus-driver: opens the real main menu headless on a kept data folder
// and collects the daily bonus when it is offered, as a player would, for the
// kill harness. It opens the menu on D days in a row (one visit each), the
// local date fixed at March 2026, days 1 + (S + k) % 28 for k = 0 .. D-1, so
// that runs with consecutive seeds find the bonus due again.
//
//   daily-bonus-driver --seed S --data-dir DIR [--days D]

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/CoinSystem.h"
#include "common/ScriptedBackendClient.h"
#include "common/SilentAudioOutput.h"
#include "engine/DataDir.h"
#include "engine/DeviceId.h"
#include "engine/Engine.h"
#include "engine/FixedLocalClock.h"
#include "engine/FrameLoop.h"
#include "engine/SqliteStore.h"
#include "menu/AppServices.h"
#include "menu/MenuScene.h"
#include "table/TableScene.h"

int main(int argc, char** argv) {
  unsigned long long seed = 0;
  std::string dataDir;
  int days = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (flag == "--data-dir") dataDir = argv[i + 1];
    else if (flag == "--days") days = std::atoi(argv[i + 1]);
  }
  if (dataDir.empty() || argc % 2 == 0 || days < 1) {
    std::fputs("usage: daily-bonus-driver --seed S --data-dir DIR [--days D]\n", stderr);
    return 2;
  }
  engine::Engine engine(seed);
  const auto dir = engine::PrepareDataDir(dataDir, engine.log);
  if (dir.empty()) return 1;
  engine.SetStore(engine::OpenStore(dir, engine.log));
  engine.SetDeviceId(engine::DeviceId::LoadOrCreate(dir, engine.Store(), engine.log).id);
  auto clock = std::make_unique<engine::FixedLocalClock>();
  engine::FixedLocalClock& today = *clock;
  engine.SetLocalClock(std::move(clock));
  Mainmenu::AddAppServices(engine, Mainmenu::DeviceServices(engine, std::make_unique<Common::ScriptedBackendClient>(engine),
                                                            std::make_unique<Common::SilentAudioOutput>()));
  Mainmenu::RegisterMenuScene(engine);
  table::RegisterTableScenes(engine);
  engine::FrameLoop loop(engine);
  // Nothing looks at the frames: time jumps from one due event to the next.
  loop.SetMode(engine::ClockMode::Fast);
  for (int k = 0; k < days; ++k) {
    const int day = 1 + static_cast<int>((seed + static_cast<unsigned long long>(k)) % 28);
    today.Set(engine::MakeLocalDateTime(2026, 3, day, 10, 0, 0));
    engine.scenes.LoadNow("Mainmenu");
    // The start screen (or, on a return, the circle) uncovers the menu.
    loop.Advance(7);
    const int before = Common::CoinSystem::instance->GetCurrentBalance();
    engine::Node* panel = engine.ui.Find("Scene/Mainmenu/DailyBonus");
    engine::Node* collect = engine.ui.Find("Scene/Mainmenu/DailyBonus/Body/Collect");
    const bool offered = panel && collect && panel->ActiveSelf();
    if (offered && !engine.ui.TapCentreOf(*collect)) {
      std::fputs("daily-bonus-driver: the collect button could not be tapped\n", stderr);
      return 1;
    }
    loop.Advance(3);
    std::printf("day %d: %s; coins %d -> %d\n", day, offered ? "bonus collected" : "no bonus due", before,
                Common::CoinSystem::instance->GetCurrentBalance());
  }
  return 0;
}
