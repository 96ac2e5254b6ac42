#pragma once
// Opacity of a whole subtree (multiplied into every picture and text below).
// A fade group that blocks taps stops taps on its rectangle, like the dimming
// overlay behind a panel; one that is not interactable disables the buttons below.

#include "engine/NodePart.h"

namespace engine {

class FadeGroup final : public NodePart {
 public:
  FadeGroup(Node& node, float alpha) : NodePart(node), alpha_(alpha) {}

  float Alpha() const {
    return alpha_;
  }
  void SetAlpha(float alpha) {
    alpha_ = alpha;
    Changed();
  }
  bool BlocksTaps() const { return blocksTaps_; }
  void SetBlocksTaps(bool blocks) {
    blocksTaps_ = blocks;
    if (blocks) GetNode().MarkMayTakeTaps();
    Changed();
  }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) {
    interactable_ = interactable;
    Changed();
  }

 private:
  float alpha_;
  bool blocksTaps_ = false;
  bool interactable_ = true;
};

}  // namespace engine
