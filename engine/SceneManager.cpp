/*
 * Swaps scenes in two phases: a request only records a known name, and applying it destroys the
 * old scene before building, starting and announcing the new one.
 */
#include "engine/SceneManager.h"

#include "engine/Engine.h"

namespace engine {

void SceneManager::Register(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }

void SceneManager::Load(std::string_view name) {
  if (!Has(name)) {
    engine_.log.Error("No scene named " + std::string(name));
    return;
  }
  pending_ = std::string(name);
  requestedAt_ = engine_.queue.Now();
}

void SceneManager::LoadNow(std::string_view name) {
  Load(name);
  ApplyPendingLoad();
}

void SceneManager::ApplyPendingLoad() {
  if (pending_.empty()) return;
  // Taken out before anything else runs, so a load requested by a builder or listener stays
  // pending for the next call.
  const std::string name = std::exchange(pending_, {});
  Unload();
  current_ = std::make_unique<Scene>(engine_, name);
  ++loads_;
  builders_.find(name)->second(*current_);
  // Laid out for the layout's size; now the screen's shape.
  current_->Root().SetFillsParent();
  current_->Components().StartAll();
  sceneLoaded.Emit(name);
}

void SceneManager::Unload() {
  if (current_) ++loads_;
  current_.reset();
}

}  // namespace engine
