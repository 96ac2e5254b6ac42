#pragma once
// SDL, SDL_ttf and SDL_image started for the life of this object, with the
// hints the game relies on (touches arrive as mouse events; the phone's back
// key reaches the game).

#include <SDL.h>

#include <memory>
#include <string>

namespace engine::sdl {

class SdlLibrary {
 public:
  // Starts SDL with the given subsystems (0 for a headless run), then SDL_ttf;
  // nullptr with the reason when that fails.
  static std::unique_ptr<SdlLibrary> Start(Uint32 subsystems, std::string& error);
  ~SdlLibrary();
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;

 private:
  SdlLibrary() = default;
};

}  // namespace engine::sdl
