/*
 * Puts one run together and opens its first scene. Start works in order of need: the data folder
 * and its lock, the store and device identifier kept there, the backend client that reads both,
 * then the services, whose profile, trophy and coin systems the table checks use. Any refusal
 * returns false with its reason in error. OpenFirstScene relies on those services and on the
 * registered scenes, so it may only follow a Start that returned true.
 */
#include "app/GameApp.h"

#include <random>

#include "app/BackendChoice.h"
#include "common/CoinSystem.h"
#include "common/GameProfileSystem.h"
#include "common/TrophySystem.h"
#include "engine/DataDir.h"
#include "engine/DeviceId.h"
#include "engine/SqliteStore.h"
#include "menu/AppServices.h"
#include "menu/MenuScene.h"
#include "menu/SceneNames.h"
#include "table/Rules.h"
#include "table/TableScene.h"
#include "table/TableWatch.h"

namespace app {
namespace {

// Two 32-bit draws, the first moved up 31 bits, so the highest bit that can be set is bit 62. The
// seed thus stays within LLONG_MAX, and the one Start logs can be given back to --seed.
std::uint64_t FreshSeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 31) ^ device();
}

}  // namespace

GameApp::GameApp(const AppOptions& options)
    : options_(options), seed_(options.seed ? *options.seed : FreshSeed()), engine_(seed_) {
  engine_.log.SetEcho(options.logFile.empty());
}

GameApp::~GameApp() = default;

bool GameApp::Start(std::unique_ptr<Common::AudioOutput> audio, std::string& error) {
  engine_.log.Info("callbreak " + std::string(engine::EngineVersion()) + ", seed " + std::to_string(seed_));
  std::string folderProblem;
  const auto dataDir = engine::PrepareDataDir(options_.dataDir, engine_.log, &folderProblem);
  // Only a folder named in the options ends the start when it fails; otherwise an empty dataDir
  // goes on, skipping the lock.
  if (dataDir.empty() && !options_.dataDir.empty()) {
    error = "cannot use the data folder: " + folderProblem;
    return false;
  }
  // Before anything in the folder is opened: a second copy there would lose one copy's progress.
  if (!dataDir.empty() && !(lock_ = engine::DataDirLock::Take(dataDir, "callbreak", engine_.log, error))) return false;
  // Without any data folder (no HOME) the store lives in memory for this run, as logged.
  engine_.SetStore(engine::OpenStore(dataDir, engine_.log, dataSync_));
  const auto identity = engine::DeviceId::LoadOrCreate(dataDir, engine_.Store(), engine_.log);
  engine_.SetDeviceId(identity.id);
  // A new store file or device identifier is kept from the start.
  if (dataSync_) dataSync_->Changed();
  // This writes the options' choices to the store and reads them back, so the store must already
  // be set. A non-empty identity.unreadable keeps this run offline without being remembered.
  auto backend = MakeBackendClient(engine_, dataDir, BackendOptions{options_.backend, options_.offline, identity.unreadable});
  Mainmenu::AddAppServices(engine_, Mainmenu::DeviceServices(engine_, std::move(backend), std::move(audio)));
  // The profiles are read only after the services are added. With three tables, 2 passes and 3 is
  // refused.
  const auto tables = Common::GameProfileSystem::instance->allGameProfile.size();
  if (options_.table < 0 || static_cast<std::size_t>(options_.table) >= tables) {
    error = "there is no table " + std::to_string(options_.table) + " (the tables are 0 to " +
            std::to_string(tables - 1) + ")";
    return false;
  }
  if (options_.tableChosen && !CanSitAt(options_.table, error)) return false;
  // Must come before OpenTrace, which adds its writer to this instance.
  engine_.services.Add<table::TableWatch>();
  if (!options_.trace.empty() && !OpenTrace(error)) return false;
  table::RegisterTableScenes(engine_);
  Mainmenu::RegisterMenuScene(engine_);
  return true;
}

// The table must already be within range, since the profile is indexed unchecked. A table both
// locked and too dear is refused for its trophies alone.
bool GameApp::CanSitAt(int table, std::string& error) const {
  // The same two checks as the table selection's play button.
  const auto& profile = Common::GameProfileSystem::instance->allGameProfile[static_cast<std::size_t>(table)];
  const int trophies = Common::TrophySystem::instance->GetCurrentTrophy();
  const int balance = Common::CoinSystem::instance->GetCurrentBalance();
  if (Common::GameProfileSystem::instance->IsLocked(static_cast<std::size_t>(table), trophies)) {
    error = "table " + std::to_string(table) + " is locked: it opens at " + std::to_string(profile.UnLockAt) +
            " trophies and the player has " + std::to_string(trophies);
    return false;
  }
  // A balance equal to the cost is enough: at a cost of 500, 500 passes and 499 does not. No coins
  // are taken here.
  if (balance < profile.GameCost) {
    error = "Not enough balance: table " + std::to_string(table) + " costs " + std::to_string(profile.GameCost) +
            " coins and the balance is " + std::to_string(balance);
    return false;
  }
  return true;
}

// The buffering is set before the writer gets the stream, because setvbuf must precede any output.
bool GameApp::OpenTrace(std::string& error) {
  traceFile_ = engine::OpenOutputFile(options_.trace, "the trace", error);
  if (!traceFile_) return false;
  // Line by line, so that a watcher sees each event as it happens.
  std::setvbuf(traceFile_.get(), nullptr, _IOLBF, 0);
  trace_ = std::make_unique<table::TraceWriter>(traceFile_.get());
  table::TableWatch::instance->Add(*trace_);
  return true;
}

std::string GameApp::OutputProblem() const {
  if (!trace_ || trace_->Problem().empty()) return {};
  return "cannot write the trace to " + options_.trace + ": " + trace_->Problem();
}

void GameApp::OpenFirstScene() {
  if (!options_.tableChosen) {
    engine_.scenes.LoadNow(Mainmenu::SceneNames::MainmenuSceneName);
    return;
  }
  auto& profiles = *Common::GameProfileSystem::instance;
  // Selected first, because the next line writes the game's kind into whichever profile is
  // current.
  profiles.SetCurrentGameProfile(options_.table);
  profiles.GetCurrentGameProfile()->isCallBreak = options_.callBreak;
  engine_.scenes.LoadNow(options_.callBreak ? table::CallBreakRules::kSceneName : table::CallBridgeRules::kSceneName);
}

}  // namespace app
