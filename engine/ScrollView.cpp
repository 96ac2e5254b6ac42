/*
 * Turns a scroll offset into the content node's anchored position.
 */
#include "engine/ScrollView.h"

#include <algorithm>

namespace engine {

void ScrollView::SetContent(Node& content) {
  content_ = &content;
  content.SetPivot({0.5f, 1});
  content.SetAnchor({0.5f, 1});
  // Applies the old offset again, since the new content may allow less.
  SetScrollOffset(offset_);
}

float ScrollView::ContentHeight() const { return content_ ? content_->Size().y : 0; }

// Content 900 high in a viewport of 600 scrolls from 0 to 300; shorter content gives 0.
float ScrollView::MaxScrollOffset() const { return std::max(0.0f, ContentHeight() - GetNode().Size().y); }

void ScrollView::SetScrollOffset(float offset) {
  offset_ = std::clamp(offset, 0.0f, MaxScrollOffset());
  if (content_) content_->SetAnchoredPosition({0, offset_});
}

}  // namespace engine
