/*
 * Keeps a text input of the web page in step with the game's focused text field, in both
 * directions. Follow sends the page what changed in the game, while Typed and Entered bring the
 * page's edits and its Enter back. The two sides meet in pageText_, the text the page is taken to
 * hold: when the field's text differs from it, Follow writes to the page.
 */
#include "app/PageTextField.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/TextInput.h"
#include "engine/sdl/Letterbox.h"

namespace app {
namespace {

// The page's side (web/page.js): Module.callbreakTextField.
EM_JS(void, ShowPageInput, (float left, float top, float width, float height, const char* text, int limit, int selected), {
  if (Module.callbreakTextField) Module.callbreakTextField.show(left, top, width, height, UTF8ToString(text), limit, !!selected);
});
EM_JS(void, MovePageInput, (float left, float top, float width, float height), {
  if (Module.callbreakTextField) Module.callbreakTextField.move(left, top, width, height);
});
EM_JS(void, SetPageInputText, (const char* text), {
  if (Module.callbreakTextField) Module.callbreakTextField.set(UTF8ToString(text));
});
EM_JS(void, HidePageInput, (), {
  if (Module.callbreakTextField) Module.callbreakTextField.hide();
});

}  // namespace

void PageTextField::Follow() {
  // The focus is looked up anew on each pass; shown_ is only compared with it and never
  // dereferenced.
  engine::TextInput* field = engine_.ui.Focused();
  if (field != shown_) {
    shown_ = field;
    if (!field) {
      HidePageInput();
      return;
    }
    box_ = Place(field->GetNode());
    pageText_ = field->Text();
    ShowPageInput(box_.left, box_.top, box_.width, box_.height, pageText_.c_str(), field->CharacterLimit(),
                  field->AllSelected() ? 1 : 0);
    return;
  }
  if (!field) return;
  if (const Box box = Place(field->GetNode()); !(box == box_)) {
    box_ = box;
    MovePageInput(box_.left, box_.top, box_.width, box_.height);
  }
  // The game changed the text (cut it to the field's limit, or set it anew): the input shows the game's.
  if (field->Text() != pageText_) {
    pageText_ = field->Text();
    SetPageInputText(pageText_.c_str());
  }
}

void PageTextField::Typed(const std::string& text) {
  engine::TextInput* field = engine_.ui.Focused();
  if (!field) return;
  // Recorded before the field changes: if the field keeps only "Alexa" of "Alexander", Follow sees
  // the difference and sends the shorter text back; if it keeps everything, the page's input is
  // not rewritten.
  pageText_ = text;
  if (text == field->Text()) return;
  // The input's whole text in place of the field's, as typing over a selection does (its listeners are told).
  field->SelectAll();
  if (text.empty()) field->Backspace();
  else field->Type(text);
}

void PageTextField::Entered() { engine_.ui.Submit(); }

PageTextField::Box PageTextField::Place(const engine::Node& field) const {
  const engine::Affine world = field.WorldTransform();
  const engine::Vec2 size = field.Size(), pivot = field.Pivot();
  const engine::sdl::Letterbox fitted = window_.InPoints();
  // Size 200 by 40 with pivot 0.5, 0.5 gives the local corners (-100, -20) and (100, 20). Two
  // opposite corners describe the box only while the field is not rotated.
  const engine::Vec2 a = fitted.ToOutput(world.Apply({-pivot.x * size.x, -pivot.y * size.y}));
  const engine::Vec2 b = fitted.ToOutput(world.Apply({(1 - pivot.x) * size.x, (1 - pivot.y) * size.y}));
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

}  // namespace app
