#pragma once
// A vertical scroll view: the node's rectangle is the viewport, one child is the
// content, taller than the viewport. The content's top edge sits at the
// viewport's top edge moved up by the scroll offset; children outside the
// viewport are clipped (neither drawn nor tapped) when clipping is on.

#include "engine/NodePart.h"

namespace engine {

class ScrollView final : public NodePart {
 public:
  explicit ScrollView(Node& node) : NodePart(node) {}

  Node* Content() const { return content_; }
  // Makes a child the content; it is given a top-centre pivot and placed at the top.
  void SetContent(Node& content);
  float ContentHeight() const;
  float ScrollOffset() const { return offset_; }
  // Scrolls to an offset, kept between 0 and the content's overhang.
  void SetScrollOffset(float offset);
  void ScrollBy(float delta) { SetScrollOffset(offset_ + delta); }
  float MaxScrollOffset() const;
  bool Clipping() const { return clipping_; }
  void SetClipping(bool clipping) {
    clipping_ = clipping;
    Changed();
  }

 private:
  Node* content_ = nullptr;
  float offset_ = 0;
  bool clipping_ = true;
};

}  // namespace engine
