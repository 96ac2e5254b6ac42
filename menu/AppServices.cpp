/*
 * Gathers the outside services for a run on the device and wires them into the app's components.
 * DeviceServices fills an OutsideServices bundle, and AddAppServices moves its five parts out, one
 * into each manager that works on it, so a bundle serves one start. The analytics queue leans on
 * the store: its own file, the adoption of an old queue and the staging are set up only when the
 * store is a SQLite one.
 */
#include "menu/AppServices.h"

#include "common/AdManager.h"
#include "common/AnalyticsManager.h"
#include "common/AnalyticsUploader.h"
#include "common/AudioManager.h"
#include "common/AvatarProfileSystem.h"
#include "common/BackendManager.h"
#include "common/CoinSystem.h"
#include "common/GameProfileSystem.h"
#include "common/GeneratedSounds.h"
#include "common/HouseAdService.h"
#include "common/NotificationController.h"
#include "common/NotificationSchedule.h"
#include "common/PlaySettings.h"
#include "common/QueuedAnalyticsService.h"
#include "common/ReminderList.h"
#include "common/TrophySystem.h"
#include "engine/SqliteStore.h"
#include "engine/StoreRecovery.h"
#include "menu/FailedWriteGuard.h"
#include "menu/SceneOpener.h"

namespace Mainmenu {

namespace {

// The analytics queue's own file beside the store's, so that damage to one
// never takes the other; closed (the queue then lives in memory) when the
// store has no file or the queue's file cannot be written.
engine::SqliteDatabase OpenAnalyticsFile(engine::Engine& engine) {
  auto* sqlite = dynamic_cast<engine::SqliteStore*>(&engine.Store());
  if (!sqlite) return {};
  // For a store at data/store.db the queue's file is data/analytics.db.
  engine::CheckedDatabase checked =
      engine::OpenCheckedDatabase(sqlite->File().parent_path() / "analytics.db", "analytics", engine.log);
  if (!checked.saveProblem.empty()) return {};
  // A member of a local is not moved by a plain return, so the move is written out.
  return std::move(checked.db);
}

}  // namespace

OutsideServices DeviceServices(engine::Engine& engine, std::unique_ptr<Common::BackendClient> backend,
                               std::unique_ptr<Common::AudioOutput> audio) {
  OutsideServices outside;
  outside.backend = std::move(backend);
  outside.ads = std::make_unique<Common::HouseAdService>(engine);
  auto analytics = std::make_unique<Common::QueuedAnalyticsService>(engine, OpenAnalyticsFile(engine));
  auto* sqlite = dynamic_cast<engine::SqliteStore*>(&engine.Store());
  // Being a SQLite store is not enough: with one that cannot save, nothing is adopted or staged,
  // and the queue has only the database it was given.
  if (sqlite && sqlite->CanSave()) {
    analytics->AdoptOldQueue(sqlite->File(), sqlite->Database());
    analytics->StageInStore(*sqlite);
  }
  outside.analytics = std::move(analytics);
  outside.notifications = std::make_unique<Common::NotificationSchedule>(engine);
  outside.audio = std::move(audio);
  return outside;
}

void AddAppServices(engine::Engine& engine, OutsideServices outside) {
  auto& services = engine.services;
  // The order of these lines is the order of waking, so moving one changes which components are
  // awake before it.
  services.Add<Common::CoinSystem>();
  services.Add<Common::TrophySystem>();
  services.Add<Common::GameProfileSystem>();
  services.Add<Common::AvatarProfileSystem>();
  services.Add<Common::PlaySettings>();
  services.Add<Common::BackendManager>(std::move(outside.backend));
  services.Add<Common::AnalyticsManager>(std::move(outside.analytics));
  services.Add<Common::AnalyticsUploader>();
  services.Add<Common::AdManager>(std::move(outside.ads));
  services.Add<Common::AudioManager>(std::move(outside.audio), Common::GeneratedSounds());
  services.Add<Common::NotificationController>(std::move(outside.notifications), Common::ReminderList());
  services.Add<SceneOpener>();
  services.Add<FailedWriteGuard>();
  // Comes after the last Add, so that the whole set is in place before the start.
  services.StartAll();
}

}  // namespace Mainmenu
