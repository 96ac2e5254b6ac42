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
  // The renderer holds the picture no longer: the source may free it (a later
  // Picture call gives it again). The surface given earlier must not be used after.
  virtual void Release(const std::string& name) { (void)name; }
};

}  // namespace engine::sdl
