#include "app/WindowRun.h"

#include <cstdio>

#include "engine/FrameLoop.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/WindowLoop.h"

namespace app {

void WindowRun::Run() {
  engine::Engine& engine = app_.GetEngine();
  engine::FrameLoop frames(engine);
  // Frames follow the real clock: an answer on its way never holds one up.
  engine.mainThread.SetSettling(false);
  app_.OpenFirstScene();
  engine::sdl::SdlRenderer renderer(window_.Renderer(), pictures_, fonts_, engine.log);
  engine::sdl::WindowLoop loop(engine, frames, window_, renderer);
  // The pictures of a scene that has gone are freed; they are drawn again if it comes back.
  const engine::Connection sceneChanged =
      engine.scenes.sceneLoaded.Connect([&renderer, &engine](const std::string&) { renderer.KeepPicturesOf(engine.ui); });
  loop.firstFrameShown = [this, &engine] {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart_).count();
    char text[96];
    std::snprintf(text, sizeof text, "first frame shown %.0f ms after start", ms);
    engine.log.Info(text);
  };
  loop.afterPass = [this, &engine] {
    if (logFile_) logFile_->Drain(engine.log);
  };
  loop.Run();
  engine.log.Info("window closed");
  if (logFile_) logFile_->Drain(engine.log);
}

}  // namespace app
