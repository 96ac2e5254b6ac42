#include "engine/Scene.h"

#include "engine/Engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), root_(&engine.ui.SceneLayer().AddChild(name_)), components_(engine) {
  root_->SetSize(engine.ui.LayoutSize());  // laid out for it; fills the canvas once built
}

Scene::~Scene() {
  // Called here because members are destroyed only after this body, when the root is already gone.
  components_.DestroyAll();
  Node::Destroy(*root_);
}

}  // namespace engine
