#include "engine/sdl/Snapshot.h"

#include <SDL_image.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/sdl/TargetSpace.h"

namespace engine::sdl {

std::unique_ptr<Snapshot> Snapshot::Create(Vec2 canvas, PictureSource& pictures, FontBook& fonts, Log& log,
                                           std::string& error) {
  std::unique_ptr<Snapshot> shot(new Snapshot());
  shot->canvas_ = canvas;
  const int w = static_cast<int>(std::lround(canvas.x)), h = static_cast<int>(std::lround(canvas.y));
  shot->surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (shot->surface_) shot->renderer_.reset(SDL_CreateSoftwareRenderer(shot->surface_.get()));
  if (!shot->renderer_) {
    error = std::string("cannot make a software renderer: ") + SDL_GetError();
    return nullptr;
  }
  shot->drawer_ = std::make_unique<SdlRenderer>(shot->renderer_.get(), pictures, fonts, log);
  return shot;
}

Snapshot::~Snapshot() {
  drawer_.reset();  // its textures belong to the renderer
  renderer_.reset();
}

void Snapshot::Render(UiTree& tree, double now) {
  drawer_->Draw(tree, now, TargetSpace{canvas_, 1, 0, 0});
  SDL_RenderPresent(renderer_.get());
}

bool Snapshot::SavePng(const std::string& path, std::string& error) const {
  // The frame is opaque: saved without its alpha channel, as a screen shows it.
  // Written beside its place under a name of this process, then renamed: a
  // reader never sees half a file, even while another run writes the same one.
  SdlPtr<SDL_Surface> rgb(SDL_ConvertSurfaceFormat(surface_.get(), SDL_PIXELFORMAT_RGB24, 0));
  const std::string part = path + "." + std::to_string(getpid()) + ".part";
  if (!rgb || IMG_SavePNG(rgb.get(), part.c_str()) != 0) {
    error = "cannot write " + path + ": " + IMG_GetError();
    std::remove(part.c_str());
    return false;
  }
  if (std::rename(part.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(part.c_str());
    return false;
  }
  return true;
}

SDL_Color Snapshot::Pixel(int x, int y) const {
  SDL_Color color{0, 0, 0, 0};
  if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return color;
  const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
  const Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
  SDL_GetRGBA(value, surface_->format, &color.r, &color.g, &color.b, &color.a);
  return color;
}

SDL_Color Snapshot::PixelAt(Vec2 p) const {
  const Vec2 at = TargetSpace{canvas_, 1, 0, 0}.ToPixels(p);
  return Pixel(static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y)));
}

}  // namespace engine::sdl
