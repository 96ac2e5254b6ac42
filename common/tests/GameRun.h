#pragma once
// One run of the game's progression and backend services, on a device store
// and a scripted backend service that outlive the run: a test restarts the
// game by ending one run and starting another on the same store and service.

#include <memory>
#include <string>

#include "common/AvatarProfileSystem.h"
#include "common/BackendManager.h"
#include "common/CoinSystem.h"
#include "common/ScriptedBackendClient.h"
#include "common/ScriptedBackendServer.h"
#include "common/TrophySystem.h"
#include "common/tests/ForwardingStore.h"
#include "engine/Engine.h"
#include "engine/FixedLocalClock.h"
#include "engine/FrameLoop.h"
#include "engine/Instance.h"

namespace Common::testing {

class GameRun {
 public:
  // The services are woken on the device's store; script the client, then Start().
  GameRun(engine::KeyValueStore& store, std::shared_ptr<ScriptedBackendServer> server, const std::string& deviceId) {
    engine::ResetAllInstances();
    engine.SetStore(std::make_unique<ForwardingStore>(store));
    engine.SetDeviceId(deviceId);
    engine.SetLocalClock(std::make_unique<engine::FixedLocalClock>());
    auto scripted = std::make_unique<ScriptedBackendClient>(engine, std::move(server));
    client = scripted.get();
    trophies = &engine.services.Add<TrophySystem>();
    coins = &engine.services.Add<CoinSystem>();
    avatars = &engine.services.Add<AvatarProfileSystem>();
    backend = &engine.services.Add<BackendManager>(std::move(scripted));
  }
  ~GameRun() { engine::ResetAllInstances(); }
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // Starts the services: the backend logs in.
  void Start() { engine.services.StartAll(); }
  // Runs the given seconds of virtual time.
  void Advance(double seconds) { loop.Advance(seconds); }
  void SetOnline(bool online) {
    engine.network.SetReachability(online ? engine::NetworkReachability::ReachableViaCarrierDataNetwork
                                          : engine::NetworkReachability::NotReachable);
  }

  engine::Engine engine{7};
  engine::FrameLoop loop{engine};
  ScriptedBackendClient* client = nullptr;
  TrophySystem* trophies = nullptr;
  CoinSystem* coins = nullptr;
  AvatarProfileSystem* avatars = nullptr;
  BackendManager* backend = nullptr;
};

}  // namespace Common::testing
