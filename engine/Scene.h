#pragma once
// A loaded scene: its root node (under the UI tree's scene layer) and its
// screen components. Destroying a scene destroys its components first (last
// first), then its nodes, and with them every tween on them.

#include <string>
#include <utility>

#include "engine/ComponentList.h"
#include "engine/Node.h"

namespace engine {

class Scene {
 public:
  Scene(Engine& engine, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  Engine& GetEngine() const { return engine_; }
  // The scene's root node: the layout's size while the scene is built, the canvas's after.
  Node& Root() const { return *root_; }
  // Adds a screen component, built as T(engine, args...), and wakes it.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    return components_.Add<T>(std::forward<Args>(args)...);
  }
  ComponentList& Components() { return components_; }

 private:
  Engine& engine_;
  std::string name_;
  Node* root_;
  ComponentList components_;
};

}  // namespace engine
