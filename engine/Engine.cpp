/*
 * Sets up the engine's default store, clock and identifier, and takes components down at shutdown
 * and on each flush.
 */
#include "engine/Engine.h"

#include "engine/DeviceId.h"
#include "engine/MemoryStore.h"
#include "engine/SystemLocalClock.h"

namespace engine {

const char* EngineVersion() { return CALLBREAK_VERSION; }

Engine::Engine(std::uint64_t seed)
    : random(seed),
      store_(std::make_unique<MemoryStore>(log)),
      localClock_(std::make_unique<SystemLocalClock>()),
      deviceId_(DeviceId::Generate()) {
  // The back key acts on the topmost thing the player sees.
  input.SetBackRoute([this] { return ui.Back(); });
}

// Requests are cleared last, as unloading and destroying may still add or withdraw some.
Engine::~Engine() {
  scenes.Unload();
  services.DestroyAll();
  destroyRequests_.clear();
}

void Engine::FlushDestroyed() {
  // Each request is popped before its removal, so those added meanwhile are handled too.
  while (!destroyRequests_.empty()) {
    Component* component = destroyRequests_.back();
    destroyRequests_.pop_back();
    if (Scene* scene = scenes.Current()) scene->Components().Remove(*component);
    services.Remove(*component);
  }
}

}  // namespace engine
