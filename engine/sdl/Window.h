#pragma once
// The game's window: resizable, showing the whole canvas letterboxed (black
// bars on the sides it does not fill). It draws in one of two ways:
//  - with a GPU: through an accelerated SDL renderer with vsync, into a buffer
//    of the letterbox's size that outlives a frame (so that a frame may redraw
//    only a part of itself), copied to the window at each present; in a
//    browser straight onto the canvas, whole frames only: binding a buffer
//    there makes SDL ask the GPU process whether it is complete, a round trip
//    that stalls every frame, and the canvas keeps its picture between frames
//    that draw nothing;
//  - without one (no accelerated renderer, or OpenGL done in software, as
//    under Xvfb): SDL's software renderer on the window's own surface, which
//    keeps its pixels, so that a partial frame sends only its changed box.

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/sdl/Letterbox.h"
#include "engine/sdl/SdlPtr.h"
#include "engine/sdl/TargetSpace.h"

namespace engine::sdl {

class Window {
 public:
  // Opens the window (SDL video must be started); nullptr with SDL's reason when it cannot.
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height, Vec2 canvas,
                                      std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* Handle() const { return window_.get(); }
  SDL_Renderer* Renderer() const { return renderer_.get(); }
  // The canvas fitted into the window in its points, where mouse events land.
  Letterbox InPoints() const;
  // Whether the last frame's pixels are still there to draw over (false after
  // a resize or a lost buffer).
  bool KeepsFrame() const { return kept_ && valid_; }
  // Starts a frame; returns the space of the pixels to draw in (the letterbox).
  TargetSpace BeginFrame();
  // Shows the whole frame.
  void Present();
  // Shows a frame that changed only inside the box (pixels of the target).
  void PresentPart(const SDL_Rect& box);
  // The window's size or the renderer's buffers changed: the next frame draws everything.
  void Invalidate(bool texturesLost);
  // Display frames per second (60 when the display does not say).
  int RefreshRate() const;
  // Whether frames are drawn on the CPU, straight onto the window's surface.
  bool DrawsOnCpu() const { return software_; }
  // Whether presenting waits for the display (otherwise the caller paces frames).
  bool Vsync() const { return vsync_; }
  // How the window draws, for the log.
  std::string Description() const;

 private:
  Window() = default;
  // Makes the window and a renderer on it; false with the reason.
  bool Create(const std::string& title, int width, int height, bool software, std::string& error);
  // Whether the renderer draws with the GPU (not OpenGL done on the CPU).
  bool OnGpu() const;
  // The letterbox in output pixels.
  Letterbox InPixels() const;
  // Makes the buffer fit the letterbox (GPU only).
  void FitBuffer();

  Vec2 canvas_;
  SdlPtr<SDL_Window> window_;
  SdlPtr<SDL_Renderer> renderer_;
  SdlPtr<SDL_Texture> buffer_;
  SDL_Rect viewport_{};
  bool software_ = false;
  bool kept_ = false;  // frames outlive their present (a buffer or the window's surface)
  bool valid_ = false;
  bool vsync_ = false;
};

}  // namespace engine::sdl
