#pragma once
// A picture drawn over the node's rectangle, tinted by a colour whose alpha is
// the picture's opacity. Pictures are named; the renderer draws each name.

#include <string>

#include "engine/NodePart.h"

namespace engine {

class Image final : public NodePart {
 public:
  Image(Node& node, std::string picture) : NodePart(node), picture_(std::move(picture)) {}

  const std::string& Picture() const { return picture_; }
  void SetPicture(std::string picture) {
    picture_ = std::move(picture);
    Changed();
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
  std::string picture_;
  Color tint_ = Color::White();
  bool blocksTaps_ = false;
};

}  // namespace engine
