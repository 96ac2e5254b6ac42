// SDL's input events as the engine sees them: clicks and touches on a
// letterboxed window tap the canvas point under them, one touch is one tap, a
// drag scrolls instead of tapping, the wheel scrolls, the back keys press back
// once per press, typing reaches the focused field, and closing quits.

#include <gtest/gtest.h>

#include <string>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Instance.h"
#include "engine/Layout.h"
#include "engine/ScrollView.h"
#include "engine/TextInput.h"
#include "engine/sdl/InputRouter.h"

namespace engine::sdl {
namespace {

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
  }
  return e;
}

SDL_Event Finger(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Key(SDL_Scancode code, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = SDL_GetKeyFromScancode(code);
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

class InputRouterTest : public ::testing::Test {
 protected:
  InputRouterTest() { ResetAllInstances(); }
  ~InputRouterTest() override { ResetAllInstances(); }

  // A small button at a canvas point that counts its taps.
  int& Target(const std::string& name, Vec2 at) {
    int& count = taps[name];
    count = 0;
    layout::ButtonBox(engine.ui.SceneLayer(), name, at, {20, 20}, {}, {}, [&count] { ++count; });
    return count;
  }
  void Click(int x, int y, const Letterbox& window) {
    router.Handle(Mouse(SDL_MOUSEBUTTONDOWN, x, y), window);
    router.Handle(Mouse(SDL_MOUSEBUTTONUP, x, y), window);
  }

  Engine engine{1};
  InputRouter router{engine};
  std::map<std::string, int> taps;
};

TEST_F(InputRouterTest, AClickTapsTheCanvasPointUnderItInALetterboxedWindow) {
  struct Case {
    int w, h;
    int x, y;  // window points over the canvas point (300, 200)
  };
  const Case cases[] = {
      {1920, 1080, 1260, 340},
      {960, 540, 630, 170},
      {1000, 1000, 656, 396},  // bars above and below: y = 218.75 + (540 - 200) * 0.5208
      {2000, 500, 1139, 157},  // bars left and right: x = 555.6 + (960 + 300) * 0.463
  };
  for (const auto& c : cases) {
    engine.ui.SceneLayer().DestroyChildren();
    int& hit = Target("Hit", {300, 200});
    int& miss = Target("Miss", {-300, -200});
    Click(c.x, c.y, Letterbox({1920, 1080}, c.w, c.h));
    EXPECT_EQ(hit, 1) << c.w << "x" << c.h;
    EXPECT_EQ(miss, 0) << c.w << "x" << c.h;
  }
}

TEST_F(InputRouterTest, AClickOnABarTapsNothing) {
  const Letterbox window({1920, 1080}, 1000, 1000);
  int& top = Target("Top", {0, 530});
  Click(500, 100, window);  // the bar above the canvas, straight over the button's column
  EXPECT_EQ(top, 0);
  Click(500, 222, window);  // just inside the canvas
  EXPECT_EQ(top, 1);
}

TEST_F(InputRouterTest, OneTouchIsOneTap) {
  const Letterbox window({1920, 1080}, 1920, 1080);
  int& hit = Target("Hit", {0, 0});
  // What SDL sends for a touch: the finger's events and the mouse events made of them.
  router.Handle(Finger(SDL_FINGERDOWN, 0.5f, 0.5f), window);
  router.Handle(Mouse(SDL_MOUSEMOTION, 960, 540, SDL_TOUCH_MOUSEID), window);
  router.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 960, 540, SDL_TOUCH_MOUSEID), window);
  router.Handle(Finger(SDL_FINGERUP, 0.5f, 0.5f), window);
  router.Handle(Mouse(SDL_MOUSEBUTTONUP, 960, 540, SDL_TOUCH_MOUSEID), window);
  EXPECT_EQ(hit, 1);
  EXPECT_EQ(router.Taps(), 1u);
}

TEST_F(InputRouterTest, ADragScrollsTheViewUnderItAndTapsNothing) {
  const Letterbox window({1920, 1080}, 1920, 1080);
  Node& view = layout::Box(engine.ui.SceneLayer(), "View", {0, 0}, {400, 300});
  auto& scroll = view.AddScrollView();
  Node& content = layout::Box(view, "Content", {0, 0}, {400, 1000});
  scroll.SetContent(content);
  int& row = taps["Row"];
  layout::ButtonBox(content, "Row", {0, 0}, {400, 1000}, {}, {}, [&row] { ++row; });
  router.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 960, 600), window);
  router.Handle(Mouse(SDL_MOUSEMOTION, 960, 560), window);
  router.Handle(Mouse(SDL_MOUSEMOTION, 960, 500), window);
  router.Handle(Mouse(SDL_MOUSEBUTTONUP, 960, 500), window);
  EXPECT_EQ(row, 0) << "a drag is no tap";
  EXPECT_FLOAT_EQ(scroll.ScrollOffset(), 100) << "dragged up by 100: the content follows";
  // A small wobble is still a tap.
  router.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 960, 600), window);
  router.Handle(Mouse(SDL_MOUSEMOTION, 965, 590), window);
  router.Handle(Mouse(SDL_MOUSEBUTTONUP, 965, 590), window);
  EXPECT_EQ(row, 1);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = -1;  // towards the user: further down
  router.Handle(wheel, window);
  EXPECT_FLOAT_EQ(scroll.ScrollOffset(), 100 + InputRouter::kWheelStep);
}

TEST_F(InputRouterTest, BackKeysPressBackOncePerPress) {
  int backs = 0;
  auto connection = engine.input.backKey.Connect([&] { ++backs; });
  const Letterbox window({1920, 1080}, 1920, 1080);
  router.Handle(Key(SDL_SCANCODE_ESCAPE), window);
  router.Handle(Key(SDL_SCANCODE_ESCAPE, true), window);  // held down
  router.Handle(Key(SDL_SCANCODE_AC_BACK), window);
  router.Handle(Key(SDL_SCANCODE_A), window);
  EXPECT_EQ(backs, 2);
}

TEST_F(InputRouterTest, TypingGoesToTheFocusedFieldOnly) {
  const Letterbox window({1920, 1080}, 1920, 1080);
  Node& node = layout::Box(engine.ui.SceneLayer(), "Name", {0, 0}, {400, 80});
  auto& field = node.AddTextInput();
  std::string ended;
  field.AddEndEditListener([&](const std::string& text) { ended = text; });
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "Ab\u2660");
  router.Handle(text, window);
  EXPECT_EQ(field.Text(), "") << "not focused yet";
  Click(960, 540, window);
  ASSERT_TRUE(field.Focused());
  router.Handle(text, window);
  router.Handle(Key(SDL_SCANCODE_BACKSPACE), window);
  EXPECT_EQ(field.Text(), "Ab") << "Backspace takes the whole last character";
  router.Handle(Key(SDL_SCANCODE_RETURN), window);
  EXPECT_FALSE(field.Focused());
  EXPECT_EQ(ended, "Ab");
}

TEST_F(InputRouterTest, ClosingTheWindowAsksToQuit) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(engine.input.QuitRequested());
  router.Handle(quit, Letterbox({1920, 1080}, 1920, 1080));
  EXPECT_TRUE(engine.input.QuitRequested());
}

}  // namespace
}  // namespace engine::sdl
