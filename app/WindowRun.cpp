/*
 * Builds the frame loop, renderer and window loop around the app, then either runs them to the end
 * or lets a caller drive single passes. Prepare comes first on both paths, since Pass uses loop_
 * unchecked. The afterPass hook set there calls the outside callback, drains the log and turns an
 * output failure into a quit request.
 */
#include "app/WindowRun.h"

#include <cstdio>

namespace app {

WindowRun::~WindowRun() = default;

void WindowRun::Run() {
  Prepare();
  loop_->Run();
  Pass();  // says the window closed
}

void WindowRun::Start() {
  Prepare();
  loop_->Start();
}

void WindowRun::Prepare() {
  engine::Engine& engine = app_.GetEngine();
  frames_ = std::make_unique<engine::FrameLoop>(engine);
  // Frames follow the real clock: an answer on its way never holds one up.
  engine.mainThread.SetSettling(false);
  app_.OpenFirstScene();
  renderer_ = std::make_unique<engine::sdl::SdlRenderer>(window_.Renderer(), pictures_, fonts_, engine.log);
  loop_ = std::make_unique<engine::sdl::WindowLoop>(engine, *frames_, window_, *renderer_);
  // The pictures of a scene that has gone are freed; they are drawn again if it comes back.
  engine::sdl::SdlRenderer& renderer = *renderer_;
  sceneChanged_ =
      engine.scenes.sceneLoaded.Connect([&renderer, &engine](const std::string&) { renderer.KeepPicturesOf(engine.ui); });
  loop_->firstFrameShown = [this, &engine] {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart_).count();
    char text[96];
    std::snprintf(text, sizeof text, "first frame shown %.0f ms after start", ms);
    engine.log.Info(text);
  };
  loop_->afterPass = [this] {
    if (afterPass) afterPass();
    DrainLog();
    StopOnOutputFailure();
  };
}

bool WindowRun::Pass() {
  if (loop_->Pass()) return true;
  // closed_ keeps the closing line to one log entry, however often Pass is called after the end.
  if (!closed_) {
    closed_ = true;
    app_.GetEngine().log.Info("window closed");
    DrainLog();
  }
  return false;
}

bool WindowRun::ReplaceFaces(const std::string& folder, std::string& error) {
  if (!fonts_.Replace(folder, error)) return false;
  // Renderer and loop do not exist before Prepare, so an early call just swaps the fonts.
  if (renderer_) renderer_->Texts().Reset();
  if (loop_) loop_->RedrawAll();
  return true;
}

void WindowRun::DrainLog() {
  if (logFile_) logFile_->Drain(app_.GetEngine().log);
}

void WindowRun::StopOnOutputFailure() {
  // The first failure is kept; a log file problem takes precedence over one the app reports.
  if (!failure_.empty()) return;
  failure_ = logFile_ ? logFile_->Problem() : std::string();
  if (failure_.empty()) failure_ = app_.OutputProblem();
  if (!failure_.empty()) app_.GetEngine().input.RequestQuit();
}

}  // namespace app
