/*
 * Edits a field's UTF-8 text by whole characters, telling continuation bytes by their top bits 10,
 * and hands the finished text to the listeners when focus is lost.
 */
#include "engine/TextInput.h"

namespace engine {
namespace {
// Number of characters (UTF-8 sequences) in the text.
int CountCharacters(std::string_view text) {
  int n = 0;
  for (unsigned char c : text) n += (c & 0xc0) != 0x80;
  return n;
}
}  // namespace

void TextInput::SetText(std::string text) {
  text_ = std::move(text);
  Changed();
}

void TextInput::Type(std::string_view typed) {
  std::size_t i = 0;
  while (i < typed.size()) {
    std::size_t len = 1;
    while (i + len < typed.size() && (static_cast<unsigned char>(typed[i + len]) & 0xc0) == 0x80) ++len;
    // Checked before each character: with a limit of 3 and "ab" in the field, typing "cd" adds
    // only "c".
    if (characterLimit_ > 0 && CountCharacters(text_) >= characterLimit_) break;
    text_.append(typed.substr(i, len));
    i += len;
  }
  Changed();
}

void TextInput::Backspace() {
  while (!text_.empty()) {
    const unsigned char last = static_cast<unsigned char>(text_.back());
    text_.pop_back();
    if ((last & 0xc0) != 0x80) break;
  }
  Changed();
}

void TextInput::SetFocused(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  Changed();
  if (!focused) {
    // Copies, so that a listener may add listeners or change the text while the loop runs.
    const auto listeners = endEdit_;
    const std::string text = text_;
    for (const auto& listener : listeners) listener(text);
  }
}

}  // namespace engine
