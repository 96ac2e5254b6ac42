#pragma once
// Everything the game runs on, in one object that is passed in (never global):
// the log, the virtual clock and its timed sequences, timed calls and tweens,
// the UI tree, the scenes, the service components that outlive scenes, input,
// and the device's facts (key-value store, random source, local time,
// identifier, network reachability).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ClockRate.h"
#include "engine/ComponentList.h"
#include "engine/EventQueue.h"
#include "engine/FrameUpdates.h"
#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/LocalClock.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Network.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Sequence.h"
#include "engine/TimedCalls.h"
#include "engine/Tween.h"
#include "engine/UiTree.h"

namespace engine {

// The engine's version, reported at start-up.
const char* EngineVersion();

class Engine {
 public:
  // Starts with an in-memory store, the system's local time, a random source
  // seeded with `seed` and a random device identifier; tests and the app
  // replace what they need.
  explicit Engine(std::uint64_t seed = 0);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Log log;
  EventQueue queue;
  // How fast the virtual clock runs against the frames (the game speed).
  ClockRate clockRate;
  SequenceRunner sequences{queue};
  TimedCalls timedCalls{queue};
  TweenSystem tweens{queue};
  UiTree ui;
  Input input;
  FrameUpdates frameUpdates;
  Random random;
  Network network;
  // Answers and events from other threads, run on the main thread.
  MainThreadQueue mainThread;

  KeyValueStore& Store() { return *store_; }
  void SetStore(std::unique_ptr<KeyValueStore> store) { store_ = std::move(store); }
  const LocalClock& LocalTime() const { return *localClock_; }
  void SetLocalClock(std::unique_ptr<LocalClock> clock) { localClock_ = std::move(clock); }
  // The device's identifier: the player's only credential, never logged.
  const std::string& DeviceId() const { return deviceId_; }
  void SetDeviceId(std::string id) { deviceId_ = std::move(id); }

  // Components that live for the whole run.
  ComponentList services{*this};
  SceneManager scenes{*this};

  // Destroys the components that asked for it; the frame loop calls it at safe points.
  void FlushDestroyed();
  void RequestDestroy(Component& component) { destroyRequests_.push_back(&component); }
  void ForgetDestroyRequest(Component& component) { std::erase(destroyRequests_, &component); }

 private:
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<LocalClock> localClock_;
  std::string deviceId_;
  std::vector<Component*> destroyRequests_;
};

}  // namespace engine
