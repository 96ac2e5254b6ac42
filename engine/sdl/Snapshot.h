#pragma once
// Frames drawn without a display: a software renderer on a canvas-sized
// surface, for snapshots to PNG, pixel checks and the render benchmark.

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/UiTree.h"
#include "engine/sdl/FontBook.h"
#include "engine/sdl/PictureSource.h"
#include "engine/sdl/SdlPtr.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine::sdl {

class Snapshot {
 public:
  // A surface of the canvas's size and its renderer; nullptr with the reason when SDL cannot make them.
  static std::unique_ptr<Snapshot> Create(Vec2 canvas, PictureSource& pictures, FontBook& fonts, Log& log,
                                          std::string& error);
  ~Snapshot();
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  // Draws the tree as it stands at virtual time now.
  void Render(UiTree& tree, double now);
  // Writes the last frame as a PNG; false with the reason when it cannot.
  bool SavePng(const std::string& path, std::string& error) const;
  // The frame's colour at a pixel (origin top left).
  SDL_Color Pixel(int x, int y) const;
  // The frame's colour under a canvas point (origin at the centre, y up).
  SDL_Color PixelAt(Vec2 canvasPoint) const;
  SDL_Surface* Surface() const { return surface_.get(); }
  SdlRenderer& Renderer() { return *drawer_; }

 private:
  Snapshot() = default;

  Vec2 canvas_;
  SdlPtr<SDL_Surface> surface_;
  SdlPtr<SDL_Renderer> renderer_;
  std::unique_ptr<SdlRenderer> drawer_;
};

}  // namespace engine::sdl
