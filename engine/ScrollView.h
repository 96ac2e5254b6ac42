#pragma once
// A vertical scroll view: the node's rectangle is the viewport, one child is the
// content, taller than the viewport. The content's top edge sits at the
// viewport's top edge moved up by the scroll offset; children outside the
// viewport are clipped (neither drawn nor tapped) when clipping is on. With a
// step (a list of rows of one height), the content moves by whole steps only,
// so that no row is ever seen cut at the viewport's edge.

#include <functional>
#include <vector>

#include "engine/NodePart.h"

namespace engine {

class ScrollView final : public NodePart {
 public:
  explicit ScrollView(Node& node) : NodePart(node) {}

  Node* Content() const { return content_; }
  // Makes a child the content; it is given a top-centre pivot and placed at the top.
  void SetContent(Node& content);
  float ContentHeight() const;
  // The offset asked for (by drags, the wheel and callers), between 0 and the content's overhang.
  float ScrollOffset() const { return offset_; }
  // The offset the content shows: the one asked for, in whole steps when there is a step.
  float ShownOffset() const;
  // Scrolls to an offset, kept between 0 and the content's overhang.
  void SetScrollOffset(float offset);
  void ScrollBy(float delta) { SetScrollOffset(offset_ + delta); }
  float MaxScrollOffset() const;
  bool Clipping() const { return clipping_; }
  void SetClipping(bool clipping) {
    clipping_ = clipping;
    Changed();
  }
  // The height the content moves by (0: any amount); one wheel notch moves one step.
  float Step() const { return step_; }
  void SetStep(float step);
  // Told after the shown offset or the content's overhang may have changed.
  void AddScrollListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

 private:
  Node* content_ = nullptr;
  float offset_ = 0;
  float step_ = 0;
  bool clipping_ = true;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
