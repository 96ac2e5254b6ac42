/*
 * Holds a label's text and style as plain values; the setters store the new value and then call
 * Changed(), and nothing here measures or draws.
 */
#pragma once
// A line (or a few lines) of text drawn in the node's rectangle.

#include <string>

#include "engine/NodePart.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

class TextLabel final : public NodePart {
 public:
  TextLabel(Node& node, std::string text) : NodePart(node), text_(std::move(text)) {}

  const std::string& Text() const { return text_; }
  void SetText(std::string text) {
    // Text equal to the present one ends here without Changed(), so it can be set again and again;
    // the style setters below call Changed() even for an equal value.
    if (text == text_) return;
    text_ = std::move(text);
    Changed();
  }
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size) {
    fontSize_ = size;
    Changed();
  }
  Color TextColor() const { return color_; }
  void SetColor(Color color) {
    color_ = color;
    Changed();
  }
  TextAlign Align() const { return align_; }
  void SetAlign(TextAlign align) {
    align_ = align;
    Changed();
  }
  bool Bold() const { return bold_; }
  void SetBold(bool bold) {
    bold_ = bold;
    Changed();
  }

 private:
  std::string text_;
  float fontSize_ = 36;
  Color color_ = Color::White();
  TextAlign align_ = TextAlign::Center;
  bool bold_ = false;
};

}  // namespace engine
