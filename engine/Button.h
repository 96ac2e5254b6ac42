#pragma once
// A tappable node. Taps reach an interactable button that is the topmost thing
// under the point; its listeners run in the order they were added.

#include <functional>
#include <vector>

#include "engine/NodePart.h"

namespace engine {

class Button final : public NodePart {
 public:
  explicit Button(Node& node) : NodePart(node) {}

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) {
    interactable_ = interactable;
    Changed();
  }
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t ListenerCount() const { return listeners_.size(); }
  // Runs the listeners; they may replace the listeners or destroy the node meanwhile.
  void Click() const {
    if (listeners_.size() == 1) {
      const auto listener = listeners_.front();  // small listeners are copied without allocating
      listener();
      return;
    }
    const auto listeners = listeners_;
    for (const auto& listener : listeners) listener();
  }

 private:
  std::vector<std::function<void()>> listeners_;
  bool interactable_ = true;
};

}  // namespace engine
