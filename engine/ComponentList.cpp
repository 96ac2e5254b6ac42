/*
 * Takes components through waking, starting and ending. Adopt and StartAll both go through Start,
 * whose flag on the component prevents a second start. Ending calls OnDestroy first and deletes
 * the component only once it has left the list.
 */
#include "engine/ComponentList.h"

#include <algorithm>

namespace engine {

void ComponentList::Adopt(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.list_ = this;
  components_.push_back(std::move(component));
  c.Awake();
  if (started_) Start(c);
}

void ComponentList::Start(Component& component) {
  if (component.started_ || component.destroyRequested_) return;
  component.started_ = true;
  component.Start();
}

void ComponentList::StartAll() {
  // Set before the loop: a component added during it is started by Adopt, then passed over here.
  started_ = true;
  // Start may add components: walk by index.
  for (std::size_t i = 0; i < components_.size(); ++i) Start(*components_[i]);
}

void ComponentList::ReloadFromStore() {
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (!components_[i]->destroyRequested_) components_[i]->ReloadFromStore();
}

void ComponentList::Remove(Component& component) {
  const auto find = [&] {
    return std::find_if(components_.begin(), components_.end(), [&](const auto& c) { return c.get() == &component; });
  };
  if (find() == components_.end()) return;
  component.OnDestroy();
  const auto it = find();  // OnDestroy may have added components
  // Keeps the component alive through the erase; its destructor runs on return.
  auto owned = std::move(*it);
  components_.erase(it);
}

void ComponentList::DestroyAll() {
  // A separate pass, so OnDestroy runs before this function deletes any component.
  for (auto i = components_.size(); i-- > 0;) components_[i]->OnDestroy();
  while (!components_.empty()) {
    auto last = std::move(components_.back());
    components_.pop_back();
    last.reset();
  }
}

}  // namespace engine
