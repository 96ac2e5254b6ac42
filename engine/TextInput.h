#pragma once
// A one-line text field. A tap focuses it; typed text goes to the focused field
// (UiTree::TypeText); ending the edit (Enter, or focus moving away) tells the listeners.

#include <functional>
#include <string>
#include <vector>

#include "engine/NodePart.h"

namespace engine {

class TextInput final : public NodePart {
 public:
  explicit TextInput(Node& node) : NodePart(node) {}

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  const std::string& Placeholder() const { return placeholder_; }
  void SetPlaceholder(std::string text) {
    placeholder_ = std::move(text);
    Changed();
  }
  // Most characters the field takes; 0 for no limit.
  int CharacterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit) { characterLimit_ = limit; }
  bool Focused() const { return focused_; }

  // Appends typed text within the limit.
  void Type(std::string_view typed);
  // Removes the last character (a whole UTF-8 sequence).
  void Backspace();
  void AddEndEditListener(std::function<void(const std::string&)> listener) {
    endEdit_.push_back(std::move(listener));
  }

 private:
  friend class UiTree;
  void SetFocused(bool focused);
  std::string text_;
  std::string placeholder_;
  int characterLimit_ = 0;
  bool focused_ = false;
  std::vector<std::function<void(const std::string&)>> endEdit_;
};

}  // namespace engine
