#pragma once
// In a browser, the game's text field being edited has a real text input of
// the page laid over it, so that a phone opens its on-screen keyboard (a
// canvas cannot). The input is clear: the game draws the field as ever, with
// the text the input holds; Enter there is the field's Enter. It follows the
// field while it moves, takes the text the game gives it (a name cut to its
// limit) and goes when the field loses the focus (web/page.js keeps it).

#include <string>

#include "engine/Engine.h"
#include "engine/sdl/Window.h"

namespace app {

class PageTextField {
 public:
  PageTextField(engine::Engine& engine, const engine::sdl::Window& window) : engine_(engine), window_(window) {}

  // After each pass: lays the page's input over the focused field, or takes it away.
  void Follow();
  // The page's input holds a new text (typed, pasted, or sent by a keyboard).
  void Typed(const std::string& text);
  // Enter in the page's input.
  void Entered();

 private:
  // Where the field lies, in the canvas element's CSS pixels: left, top, width, height.
  struct Box {
    float left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Box&) const = default;
  };
  Box Place(const engine::Node& field) const;

  engine::Engine& engine_;
  const engine::sdl::Window& window_;
  engine::TextInput* shown_ = nullptr;
  Box box_;
  // What the page's input holds.
  std::string pageText_;
};

}  // namespace app
