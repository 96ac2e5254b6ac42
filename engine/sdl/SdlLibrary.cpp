#include "engine/sdl/SdlLibrary.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

namespace engine::sdl {

std::unique_ptr<SdlLibrary> SdlLibrary::Start(Uint32 subsystems, std::string& error) {
  // One touch must give one tap: taps are taken from the mouse events SDL
  // makes of touches, and mouse events must not come back as touches.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(subsystems) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (TTF_Init() != 0) {
    error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    SDL_Quit();
    return nullptr;
  }
  IMG_Init(IMG_INIT_PNG);  // saving PNGs needs no loader; loading is a bonus
  return std::unique_ptr<SdlLibrary>(new SdlLibrary());
}

SdlLibrary::~SdlLibrary() {
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
}

}  // namespace engine::sdl
