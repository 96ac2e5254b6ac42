#pragma once
// The service components of the app, created once at start-up in the order
// they wake, on the outside services given (the real ones, or doubles).

#include <memory>

#include "common/AdService.h"
#include "common/AnalyticsService.h"
#include "common/AudioOutput.h"
#include "common/BackendClient.h"
#include "common/NotificationService.h"
#include "engine/Engine.h"

namespace Mainmenu {

struct OutsideServices {
  std::unique_ptr<Common::BackendClient> backend;
  std::unique_ptr<Common::AdService> ads;
  std::unique_ptr<Common::AnalyticsService> analytics;
  std::unique_ptr<Common::NotificationService> notifications;
  std::unique_ptr<Common::AudioOutput> audio;
};

// Our own implementations of the outside services for a run on this device:
// house ads, the durable analytics queue (in analytics.db beside the store's
// file; events logged in the store's batches are staged in the store's file
// and move there in bulk), the stored reminder schedule (on the device's store), and the given
// backend client and audio output.
OutsideServices DeviceServices(engine::Engine& engine, std::unique_ptr<Common::BackendClient> backend,
                               std::unique_ptr<Common::AudioOutput> audio);

// Adds and starts CoinSystem, TrophySystem, GameProfileSystem,
// AvatarProfileSystem, PlaySettings, BackendManager, AnalyticsManager, AnalyticsUploader,
// AdManager, AudioManager, NotificationController, SceneOpener and FailedWriteGuard.
void AddAppServices(engine::Engine& engine, OutsideServices outside);

}  // namespace Mainmenu
