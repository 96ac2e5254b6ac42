#pragma once
// Where the renderer gets the picture for a name ("card/S14", "ui/panel"):
// the game's art, drawn in code. Surfaces stay owned by the source.

#include <string>

struct SDL_Surface;

namespace engine::sdl {

class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // The picture for the name, or nullptr when the source has none by that name.
  virtual SDL_Surface* Picture(const std::string& name) = 0;
};

}  // namespace engine::sdl
