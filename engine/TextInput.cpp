/*
 * Edits the text at its end and tells the registered listeners. Typing and erasing work on whole
 * UTF-8 sequences, and a full selection is cleared first. Each edit updates the fields and calls
 * Changed before Tell, so a listener sees the finished state.
 */
#include "engine/TextInput.h"

#include "engine/Node.h"
#include "engine/UiTree.h"

namespace engine {
namespace {
// Number of characters (UTF-8 sequences) in the text.
int CountCharacters(std::string_view text) {
  int n = 0;
  // Continuation bytes (10xxxxxx) are not counted, so "é", the bytes C3 A9, counts as one.
  for (unsigned char c : text) n += (c & 0xc0) != 0x80;
  return n;
}
}  // namespace

void TextInput::SetText(std::string text) {
  text_ = std::move(text);
  allSelected_ = false;
  Changed();
}

int TextInput::CharacterCount() const { return CountCharacters(text_); }

void TextInput::SelectAll() {
  allSelected_ = !text_.empty();
  Changed();
}

void TextInput::Deselect() {
  if (!allSelected_) return;
  allSelected_ = false;
  Changed();
}

void TextInput::Tell(const std::vector<std::function<void(const std::string&)>>& listeners) const {
  // A listener that adds another would otherwise grow the vector being walked.
  const auto copy = listeners;
  const std::string text = text_;
  for (const auto& listener : copy) listener(text);
}

void TextInput::Type(std::string_view typed) {
  if (typed.empty()) return;
  if (allSelected_) {
    text_.clear();
    allSelected_ = false;
  }
  std::size_t i = 0;
  while (i < typed.size()) {
    std::size_t len = 1;
    while (i + len < typed.size() && (static_cast<unsigned char>(typed[i + len]) & 0xc0) == 0x80) ++len;
    // Checked before each sequence, so input over the limit is cut between characters, not inside
    // one.
    if (characterLimit_ > 0 && CountCharacters(text_) >= characterLimit_) break;
    text_.append(typed.substr(i, len));
    i += len;
  }
  Changed();
  Tell(change_);
}

void TextInput::Backspace() {
  if (allSelected_) {
    text_.clear();
    allSelected_ = false;
  }
  // "é" loses A9, then C3, whose top bits end the loop.
  while (!text_.empty()) {
    const unsigned char last = static_cast<unsigned char>(text_.back());
    text_.pop_back();
    if ((last & 0xc0) != 0x80) break;
  }
  Changed();
  Tell(change_);
}

void TextInput::Submit() {
  if (submit_.empty()) {
    if (UiTree* tree = GetNode().Tree(); tree && tree->Focused() == this) tree->Focus(nullptr);
    return;
  }
  allSelected_ = false;
  Changed();
  Tell(submit_);
}

void TextInput::SetFocused(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  if (!focused) allSelected_ = false;
  Changed();
  if (!focused) Tell(endEdit_);
}

}  // namespace engine
