#pragma once
// A picture source for tests: plain coloured squares by name ("white", "red",
// "green", "blue") and "quadrants" (red top left, green top right, blue bottom
// left, white bottom right); it counts how often each name is asked for and released.

#include <SDL.h>

#include <map>
#include <string>

#include "engine/sdl/PictureSource.h"
#include "engine/sdl/SdlPtr.h"

namespace engine::sdl::testing {

class ColourPictures final : public PictureSource {
 public:
  SDL_Surface* Picture(const std::string& name) override {
    ++asked[name];
    auto it = made_.find(name);
    if (it != made_.end()) return it->second.get();
    SdlPtr<SDL_Surface> surface = Make(name);
    if (!surface) return nullptr;
    return made_.emplace(name, std::move(surface)).first->second.get();
  }

  // Frees the picture; it is made again when asked for.
  void Release(const std::string& name) override {
    ++released[name];
    made_.erase(name);
  }

  // How often each name was asked for, and released.
  std::map<std::string, int> asked;
  std::map<std::string, int> released;

 private:
  static SdlPtr<SDL_Surface> Make(const std::string& name) {
    const std::map<std::string, Uint32> plain{
        {"white", 0xffffffff}, {"red", 0xffff0000}, {"green", 0xff00ff00}, {"blue", 0xff0000ff}};
    SdlPtr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888));
    if (auto it = plain.find(name); it != plain.end()) {
      SDL_FillRect(s.get(), nullptr, it->second);
      return s;
    }
    if (name != "quadrants") return nullptr;
    const SDL_Rect tl{0, 0, 8, 8}, tr{8, 0, 8, 8}, bl{0, 8, 8, 8}, br{8, 8, 8, 8};
    SDL_FillRect(s.get(), &tl, 0xffff0000);
    SDL_FillRect(s.get(), &tr, 0xff00ff00);
    SDL_FillRect(s.get(), &bl, 0xff0000ff);
    SDL_FillRect(s.get(), &br, 0xffffffff);
    return s;
  }

  std::map<std::string, SdlPtr<SDL_Surface>> made_;
};

}  // namespace engine::sdl::testing
