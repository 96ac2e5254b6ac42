#pragma once
// Owns components in creation order: a scene's components or the services.
// Components wake when added, start together, and are destroyed last first.

#include <memory>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace engine {

class ComponentList {
 public:
  explicit ComponentList(Engine& engine) : engine_(engine) {}
  ~ComponentList() { DestroyAll(); }
  ComponentList(const ComponentList&) = delete;
  ComponentList& operator=(const ComponentList&) = delete;

  // Creates a component as T(engine, args...) and wakes it; once the list has
  // started, the component starts at once too.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto component = std::make_unique<T>(engine_, std::forward<Args>(args)...);
    T& ref = *component;
    Adopt(std::move(component));
    return ref;
  }
  // Starts every component not yet started (and not asked to be destroyed).
  void StartAll();
  // Asks every component, in creation order, to read its stored state again.
  void ReloadFromStore();
  // Destroys one component now.
  void Remove(Component& component);
  // Destroys every component, the last added first.
  void DestroyAll();
  std::size_t Size() const { return components_.size(); }

 private:
  void Adopt(std::unique_ptr<Component> component);
  static void Start(Component& component);

  Engine& engine_;
  std::vector<std::unique_ptr<Component>> components_;
  bool started_ = false;
};

}  // namespace engine
