#pragma once
// A picture drawn over the node's rectangle, tinted by a colour whose alpha is
// the picture's opacity. Pictures are named; the renderer draws each name. A
// picture drawn to the node's size (a backdrop that fills the screen, of
// whatever shape) is asked for by its name and that size, "table/Goa@2398x1080",
// so that it extends instead of stretching.

#include <cmath>
#include <string>

#include "engine/NodePart.h"

namespace engine {

class Image final : public NodePart {
 public:
  Image(Node& node, std::string picture) : NodePart(node), picture_(std::move(picture)) {}

  // The picture's name.
  const std::string& Picture() const { return picture_; }
  void SetPicture(std::string picture) {
    picture_ = std::move(picture);
    Name();
    Changed();
  }
  // The name the renderer draws: the picture's, with the node's size when drawn to it.
  const std::string& PictureToDraw() const { return drawnToSize_ ? sized_ : picture_; }
  bool DrawnToSize() const { return drawnToSize_; }
  void SetDrawnToSize(bool drawn) {
    drawnToSize_ = drawn;
    Name();
    Changed();
  }
  // Called by the node when it was resized.
  void SizeChanged() {
    if (drawnToSize_) Name();
  }
  Color Tint() const {
    return tint_;
  }
  void SetTint(Color tint) {
    tint_ = tint;
    Changed();
  }
  float Alpha() const {
    return tint_.a;
  }
  void SetAlpha(float alpha) {
    tint_.a = alpha;
    Changed();
  }
  // A picture that catches taps stops them from reaching what lies behind it.
  bool BlocksTaps() const { return blocksTaps_; }
  void SetBlocksTaps(bool blocks) {
    blocksTaps_ = blocks;
    if (blocks) GetNode().MarkMayTakeTaps();
    Changed();
  }

 private:
  // Names the picture for the node's size, in whole units.
  void Name() {
    if (!drawnToSize_ || picture_.empty()) return;
    const Vec2 size = GetNode().Size();
    sized_ = picture_ + "@" + std::to_string(std::lround(size.x)) + "x" + std::to_string(std::lround(size.y));
  }

  std::string picture_;
  std::string sized_;
  bool drawnToSize_ = false;
  Color tint_ = Color::White();
  bool blocksTaps_ = false;
};

}  // namespace engine
