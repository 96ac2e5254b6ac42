#pragma once
// Scenes by name, each built in code by a registered builder. Loading a scene
// replaces the current one at the end of the frame: the old scene's
// components, nodes, sequences, timed calls and tweens are destroyed, then the
// new scene is built, its components wake and then start.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Scene.h"
#include "engine/Signal.h"

namespace engine {

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
 public:
  explicit SceneManager(Engine& engine) : engine_(engine) {}
  ~SceneManager() { Unload(); }
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  void Register(std::string name, SceneBuilder builder);
  bool Has(std::string_view name) const { return builders_.find(name) != builders_.end(); }
  // Asks for the named scene; it loads at the end of the frame. An unknown name is logged and ignored.
  void Load(std::string_view name);
  // Loads the named scene now (at start-up, outside any frame).
  void LoadNow(std::string_view name);
  bool LoadPending() const { return !pending_.empty(); }
  // When the pending load was asked for, in virtual time.
  double LoadRequestedAt() const { return requestedAt_; }
  // Performs the pending load; the frame loop's job.
  void ApplyPendingLoad();
  // Destroys the current scene, leaving none.
  void Unload();

  Scene* Current() const { return current_.get(); }
  // Counts the scenes loaded so far: tells a new scene from one that took the old one's memory.
  std::uint64_t LoadCount() const { return loads_; }
  // The active scene's name; empty when none is loaded.
  std::string ActiveSceneName() const { return current_ ? current_->Name() : std::string(); }
  // Told the name of each scene once it has started.
  Signal<const std::string&> sceneLoaded;

 private:
  Engine& engine_;
  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::unique_ptr<Scene> current_;
  std::string pending_;
  double requestedAt_ = 0;
  std::uint64_t loads_ = 0;
};

}  // namespace engine
