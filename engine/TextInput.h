#pragma once
// A one-line text field. A tap focuses it; typed text goes to the focused field
// (UiTree::TypeText) at its end, where the caret is. Enter submits it: its
// submit listeners are told (a field without them ends the edit). Ending the
// edit (focus moving away) tells the end-edit listeners. The whole text may be
// selected, so that typing replaces it.

#include <functional>
#include <string>
#include <vector>

#include "engine/NodePart.h"

namespace engine {

class TextInput final : public NodePart {
 public:
  explicit TextInput(Node& node) : NodePart(node) {}

  const std::string& Text() const { return text_; }
  // Replaces the text (no listener is told); the selection goes.
  void SetText(std::string text);
  const std::string& Placeholder() const { return placeholder_; }
  void SetPlaceholder(std::string text) {
    placeholder_ = std::move(text);
    Changed();
  }
  // Most characters the field takes; 0 for no limit.
  int CharacterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit) { characterLimit_ = limit; }
  // Characters (UTF-8 sequences) in the text.
  int CharacterCount() const;
  bool Focused() const { return focused_; }

  // Selects the whole text: the next typed text replaces it, a backspace clears it.
  void SelectAll();
  // Puts the caret at the end, nothing selected.
  void Deselect();
  bool AllSelected() const { return allSelected_; }

  // Appends typed text within the limit (in place of a selection).
  void Type(std::string_view typed);
  // Removes the last character (a whole UTF-8 sequence), or the selection.
  void Backspace();
  // Enter: tells the submit listeners, or ends the edit when there are none.
  void Submit();
  void AddEndEditListener(std::function<void(const std::string&)> listener) {
    endEdit_.push_back(std::move(listener));
  }
  void AddSubmitListener(std::function<void(const std::string&)> listener) { submit_.push_back(std::move(listener)); }
  // Told after each typed change of the text.
  void AddChangeListener(std::function<void(const std::string&)> listener) { change_.push_back(std::move(listener)); }

 private:
  friend class UiTree;
  void SetFocused(bool focused);
  // Tells listeners, with a copy of the text (a listener may change the field).
  void Tell(const std::vector<std::function<void(const std::string&)>>& listeners) const;
  std::string text_;
  std::string placeholder_;
  int characterLimit_ = 0;
  bool focused_ = false;
  bool allSelected_ = false;
  std::vector<std::function<void(const std::string&)>> endEdit_;
  std::vector<std::function<void(const std::string&)>> submit_;
  std::vector<std::function<void(const std::string&)>> change_;
};

}  // namespace engine
