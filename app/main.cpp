// The game's entry point: the table in a window, played with mouse or touch;
// or, with --snapshot, a headless run that writes one frame as a PNG.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/LogFile.h"
#include "app/ReplayScript.h"
#include "app/SdlAudioOutput.h"
#include "app/SnapshotRun.h"
#include "app/WindowRun.h"
#include "app/art/Art.h"
#include "common/SilentAudioOutput.h"
#include "engine/sdl/FontBook.h"
#include "engine/sdl/SdlLibrary.h"
#include "engine/sdl/Window.h"

namespace {

using Clock = std::chrono::steady_clock;

int Fail(const std::string& message) {
  std::fprintf(stderr, "callbreak: %s\n", message.c_str());
  return 1;
}

// Sound through the device, or silence (said once in the log) when there is none.
std::unique_ptr<Common::AudioOutput> OpenSound(engine::Log& log) {
  std::string reason;
  if (auto output = app::SdlAudioOutput::Open(reason)) return output;
  log.Info("sound: no audio device (" + reason + "); the game runs silently");
  return std::make_unique<Common::SilentAudioOutput>();
}

int Run(const app::AppOptions& options, Clock::time_point started) {
  const bool windowed = options.snapshot.empty();
  std::string error;
  auto sdl = engine::sdl::SdlLibrary::Start(windowed ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : 0, error);
  if (!sdl) return Fail(windowed ? "cannot open a window: " + error + " (for a headless run use --snapshot)" : error);
  const std::string fontDir = options.fontDir.empty() ? engine::sdl::FontBook::kDefaultFolder : options.fontDir;
  auto fonts = engine::sdl::FontBook::Load(fontDir, error);
  if (!fonts) return Fail(error);
  auto art = art::Art::Open(art::Fonts::Files::WithDejaVuIn(fontDir), error);
  if (!art) return Fail(error);
  app::ReplayScript script;
  if (!options.script.empty() && !app::ReplayScript::Load(options.script, script, error)) return Fail(error);
  std::unique_ptr<app::LogFile> logFile;
  if (!options.logFile.empty() && !(logFile = app::LogFile::Open(options.logFile, error))) return Fail(error);

  std::unique_ptr<engine::sdl::Window> window;
  if (windowed) {
    window = engine::sdl::Window::Open("Call Break", options.windowWidth, options.windowHeight, {1920, 1080}, error);
    if (!window) return Fail("cannot open a window: " + error + " (for a headless run use --snapshot)");
  }
  app::GameApp game(options);
  auto sound = windowed ? OpenSound(game.GetEngine().log) : std::make_unique<Common::SilentAudioOutput>();
  const bool ready = game.Start(std::move(sound), error);
  if (logFile) logFile->Drain(game.GetEngine().log);
  if (!ready) return Fail(error);
  if (windowed) {
    app::WindowRun(game, *window, *art, *fonts, logFile.get(), started).Run();
    return 0;
  }
  const bool saved = app::SnapshotRun(game, *art, *fonts).Run(script, error);
  if (logFile) logFile->Drain(game.GetEngine().log);
  return saved ? 0 : Fail(error);
}

// Large blocks (pictures, frames, scaled copies) get mappings of their own and
// go back to the system when freed, instead of staying in the heap as the
// allocator's raised threshold would keep them: the game's peak memory stays
// near what it holds at a time.
void KeepLargeBlocksApart() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  KeepLargeBlocksApart();
  const auto started = Clock::now();
  app::AppOptions options;
  std::string error;
  if (!app::ParseAppOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "callbreak: %s\n%s", error.c_str(), app::AppUsage().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(app::AppUsage().c_str(), stdout);
    return 0;
  }
  return Run(options, started);
}
