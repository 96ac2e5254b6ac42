// The window loop driven pass by pass, as a browser drives it, sees the same
// input as the loop that runs by itself: the same taps and back presses, a
// first frame, and an end once the window is closed, after which a pass does nothing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/FrameLoop.h"
#include "engine/Instance.h"
#include "engine/Layout.h"
#include "engine/sdl/FontBook.h"
#include "engine/sdl/SdlLibrary.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/Window.h"
#include "engine/sdl/WindowLoop.h"
#include "engine/sdl/tests/ColourPictures.h"

namespace engine::sdl {
namespace {

// What a run of the loop saw.
struct Seen {
  int taps = 0;
  int backs = 0;
  int firstFrames = 0;
  int passes = 0;
  bool operator==(const Seen&) const = default;
};

SDL_Event Button(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.x = x;
  e.button.y = y;
  e.button.button = SDL_BUTTON_LEFT;
  return e;
}

SDL_Event Back() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  e.key.keysym.sym = SDLK_ESCAPE;
  return e;
}

SDL_Event Quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

// A 960×540 window (half the canvas) on SDL's dummy video driver, which needs no display.
class WindowLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllInstances();
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    sdl = SdlLibrary::Start(SDL_INIT_VIDEO | SDL_INIT_EVENTS, error);
    if (sdl) fonts = FontBook::Load(FontBook::kDefaultFolder, error);
    if (fonts) window = Window::Open("test", 960, 540, {1920, 1080}, error);
    ASSERT_TRUE(window) << error;
  }
  ~WindowLoopTest() override {
    window.reset();
    fonts.reset();
    ResetAllInstances();
  }

  // Plays the events through a fresh loop, either by Run or by passes until one says the end.
  Seen Play(const std::vector<SDL_Event>& events, bool byPasses) {
    Seen seen;
    Engine engine{1};
    FrameLoop frames(engine);
    // A button at the canvas point (960, 540), the window's point (480, 270).
    layout::ButtonBox(engine.ui.SceneLayer(), "Target", {0, 0}, {100, 100}, {}, {}, [&seen] { ++seen.taps; });
    const Connection back = engine.input.backKey.Connect([&seen] { ++seen.backs; });
    SdlRenderer renderer(window->Renderer(), pictures, *fonts, engine.log);
    WindowLoop loop(engine, frames, *window, renderer);
    loop.firstFrameShown = [&seen] { ++seen.firstFrames; };
    loop.afterPass = [&seen] { ++seen.passes; };
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (SDL_Event e : events) SDL_PushEvent(&e);
    if (byPasses) {
      loop.Start();
      while (loop.Pass()) {}
      EXPECT_FALSE(loop.Pass()) << "a pass after the end does nothing";
    } else {
      loop.Run();
    }
    return seen;
  }

  std::unique_ptr<SdlLibrary> sdl;
  std::unique_ptr<FontBook> fonts;
  testing::ColourPictures pictures;
  std::unique_ptr<Window> window;
};

TEST_F(WindowLoopTest, PassesSeeWhatTheLoopThatRunsByItselfSees) {
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    Seen expected;
  };
  const Case cases[] = {
      {"closed at once", {Quit()}, {0, 0, 0, 0}},
      {"a click, then closed",
       {Button(SDL_MOUSEBUTTONDOWN, 480, 270), Button(SDL_MOUSEBUTTONUP, 480, 270), Quit()},
       {1, 0, 0, 0}},
      {"a click off the button, a back press, a click on it",
       {Button(SDL_MOUSEBUTTONDOWN, 10, 10), Button(SDL_MOUSEBUTTONUP, 10, 10), Back(),
        Button(SDL_MOUSEBUTTONDOWN, 470, 260), Button(SDL_MOUSEBUTTONUP, 470, 260), Quit()},
       {1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    const Seen run = Play(c.events, false);
    const Seen passes = Play(c.events, true);
    EXPECT_EQ(run, c.expected) << c.name;
    EXPECT_EQ(passes, run) << c.name;
  }
}

TEST_F(WindowLoopTest, APassDrawsTheFirstFrameAndReturnsWithoutWaitingForInput) {
  Engine engine{1};
  FrameLoop frames(engine);
  layout::Box(engine.ui.SceneLayer(), "red", {0, 0}, {100, 100});
  SdlRenderer renderer(window->Renderer(), pictures, *fonts, engine.log);
  WindowLoop loop(engine, frames, *window, renderer);
  int firstFrames = 0, passes = 0;
  loop.firstFrameShown = [&firstFrames] { ++firstFrames; };
  loop.afterPass = [&passes] { ++passes; };
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  loop.Start();
  // Nothing is queued and nothing moves: each pass returns on its own.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(loop.Pass());
  EXPECT_EQ(firstFrames, 1) << "shown once, by the first pass";
  EXPECT_EQ(passes, 3);
  engine.input.RequestQuit();
  EXPECT_FALSE(loop.Pass());
  EXPECT_EQ(passes, 3) << "a pass after the quit does nothing";
}

}  // namespace
}  // namespace engine::sdl
