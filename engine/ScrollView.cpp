/*
 * Clamps the requested offset, moves the content by it, then tells listeners; new content or a new
 * step takes the same path.
 */
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ScrollView::SetContent(Node& content) {
  content_ = &content;
  content.SetPivot({0.5f, 1});
  content.SetAnchor({0.5f, 1});
  SetScrollOffset(offset_);
}

float ScrollView::ContentHeight() const { return content_ ? content_->Size().y : 0; }

float ScrollView::MaxScrollOffset() const { return std::max(0.0f, ContentHeight() - GetNode().Size().y); }

float ScrollView::ShownOffset() const {
  if (step_ <= 0) return offset_;
  // With step 40 and overhang 100, offset 100 rounds to 120 but is capped at 80, the last whole
  // step that fits.
  return std::min(std::round(offset_ / step_) * step_, std::floor(MaxScrollOffset() / step_ + 1e-3f) * step_);
}

void ScrollView::SetStep(float step) {
  step_ = std::max(0.0f, step);
  SetScrollOffset(offset_);
}

void ScrollView::SetScrollOffset(float offset) {
  offset_ = std::clamp(offset, 0.0f, MaxScrollOffset());
  if (content_) content_->SetAnchoredPosition({0, ShownOffset()});
  // A copy, so a listener may add another during the loop.
  const auto listeners = listeners_;
  for (const auto& listener : listeners) listener();
}

}  // namespace engine
