// The game's entry point: the table in a window, played with mouse or touch;
// or, with --snapshot, a headless run that writes one frame as a PNG. In a
// browser, main returns at once and the page's frames drive the game.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include "app/BrowserData.h"
#include "app/PageTextField.h"
#include "common/LateAudioOutput.h"
#include "table/Rules.h"
#endif

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/LogFile.h"
#include "app/ReplayScript.h"
#include "app/SdlAudioOutput.h"
#include "app/StderrCapture.h"
#include "app/SnapshotRun.h"
#include "app/WindowRun.h"
#include "app/art/Art.h"
#include "common/SilentAudioOutput.h"
#include "engine/FilePaths.h"
#include "engine/sdl/FontBook.h"
#include "engine/sdl/SdlLibrary.h"
#include "engine/sdl/Window.h"

namespace {

using Clock = std::chrono::steady_clock;

int Fail(const std::string& message) {
  std::fprintf(stderr, "callbreak: %s\n", message.c_str());
  return 1;
}

// Sound through the device, or silence (said once in the log) when there is
// none. What the sound libraries print meanwhile stays out of the terminal.
std::unique_ptr<Common::AudioOutput> OpenSound(engine::Log& log) {
  std::string reason;
  std::unique_ptr<app::SdlAudioOutput> output;
  const std::string said = app::CaptureStderr([&] { output = app::SdlAudioOutput::Open(reason); });
  const auto lines = static_cast<long>(std::count(said.begin(), said.end(), '\n'));
  const std::string kept = lines > 0 ? " (" + std::to_string(lines) + " lines of the sound system's own kept out)" : "";
  if (output) {
    if (!kept.empty()) log.Info("sound: opened" + kept);
    return output;
  }
  log.Info("sound: no audio device (" + reason + "); the game runs silently" + kept);
  return std::make_unique<Common::SilentAudioOutput>();
}

// What a game holds while it plays: on the desktop for the length of Run, in a
// browser for the life of the page. Members go in reverse order.
struct Session {
  std::unique_ptr<engine::sdl::SdlLibrary> sdl;
  std::unique_ptr<engine::sdl::FontBook> fonts;
  std::unique_ptr<art::Art> art;
  app::ReplayScript script;
  std::unique_ptr<app::LogFile> logFile;
  std::unique_ptr<engine::sdl::Window> window;
  std::unique_ptr<app::GameApp> game;
  std::unique_ptr<app::WindowRun> run;
#if defined(__EMSCRIPTEN__)
  Common::LateAudioOutput* lateSound = nullptr;  // the game's output, until the device is open
#endif
};

// Opens everything the run needs; false with the reason. prepare, when given,
// sees the game before it starts.
bool Open(const app::AppOptions& options, Clock::time_point started, Session& s, std::string& error,
          const std::function<void(app::GameApp&)>& prepare = {}) {
  const bool windowed = options.snapshot.empty();
  // A snapshot that could never be written is refused before the run, not after it.
  if (std::string why; !windowed && !engine::OutputFile(options.snapshot, why)) {
    error = "cannot write the snapshot: " + why;
    return false;
  }
  s.sdl = engine::sdl::SdlLibrary::Start(windowed ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : 0, error);
  if (!s.sdl) {
    if (windowed) error = "cannot open a window: " + error + " (for a headless run use --snapshot)";
    return false;
  }
  const std::string fontDir = options.fontDir.empty() ? engine::sdl::FontBook::kDefaultFolder : options.fontDir;
  if (!(s.fonts = engine::sdl::FontBook::Load(fontDir, error))) return false;
  if (!(s.art = art::Art::Open(art::Fonts::Files::WithDejaVuIn(fontDir), error))) return false;
  if (!options.script.empty() && !app::ReplayScript::Load(options.script, s.script, error)) return false;
  if (!options.logFile.empty() && !(s.logFile = app::LogFile::Open(options.logFile, error))) return false;
  if (windowed) {
    s.window = engine::sdl::Window::Open("Call Break", options.windowWidth, options.windowHeight, {1920, 1080}, error);
    if (!s.window) {
      error = "cannot open a window: " + error + " (for a headless run use --snapshot)";
      return false;
    }
  }
  s.game = std::make_unique<app::GameApp>(options);
  if (prepare) prepare(*s.game);
  std::unique_ptr<Common::AudioOutput> sound;
  if (!windowed) {
    sound = std::make_unique<Common::SilentAudioOutput>();
  } else {
#if defined(__EMSCRIPTEN__)
    // A browser opens the sound device after the first frame (BrowserPass):
    // opening it would hold the first frame up by tens of milliseconds.
    auto late = std::make_unique<Common::LateAudioOutput>();
    s.lateSound = late.get();
    sound = std::move(late);
#else
    sound = OpenSound(s.game->GetEngine().log);
#endif
  }
  const bool ready = s.game->Start(std::move(sound), error);
  if (s.logFile) s.logFile->Drain(s.game->GetEngine().log);
  if (!ready) return false;
  if (windowed) s.run = std::make_unique<app::WindowRun>(*s.game, *s.window, *s.art, *s.fonts, s.logFile.get(), started);
  return true;
}

#if !defined(__EMSCRIPTEN__)
int Run(const app::AppOptions& options, Clock::time_point started) {
  Session s;
  std::string error;
  if (!Open(options, started, s, error)) return Fail(error);
  if (s.run) {
    s.run->Run();
    return s.run->Failure().empty() ? 0 : Fail(s.run->Failure());
  }
  const bool saved = app::SnapshotRun(*s.game, *s.art, *s.fonts).Run(s.script, error);
  // The run's record must be whole: a log or trace that could not be written fails it.
  if (s.logFile && !s.logFile->Drain(s.game->GetEngine().log)) return Fail(s.logFile->Problem());
  if (const std::string problem = s.game->OutputProblem(); !problem.empty()) return Fail(problem);
  return saved ? 0 : Fail(error);
}
#endif

#if defined(__EMSCRIPTEN__)
// The game the page runs, once it has started.
engine::Engine* pageGame = nullptr;
app::WindowRun* pageRun = nullptr;
app::BrowserData* pageData = nullptr;
app::PageTextField* pageTextField = nullptr;

// The page's side of the game's quitting and of its scenes (web/page.js).
EM_JS(void, TellPageOfQuit, (), {
  if (Module.callbreakQuit) Module.callbreakQuit();
});
EM_JS(void, TellPageOfScene, (const char* name, int atTable), {
  if (Module.callbreakScene) Module.callbreakScene(UTF8ToString(name), atTable);
});

// One frame of the page: one pass of the game. Once the game has quit, the
// frames stop and the page leaves it. The sound device opens after the pass
// that showed the first frame, so that neither that frame nor its painting
// waits for it.
void BrowserPass(void* session) {
  Session& s = *static_cast<Session*>(session);
  const bool shownBefore = s.run->FirstFrameShown();
  if (!s.run->Pass()) {
    emscripten_cancel_main_loop();
    TellPageOfQuit();
    return;
  }
  if (shownBefore && !s.lateSound->Connected()) s.lateSound->Connect(OpenSound(s.game->GetEngine().log));
}

// Tells the page which scene shows and whether it is a table (the page keeps the screen on there).
void SceneShown(const std::string& name) {
  const bool atTable = name == table::CallBreakRules::kSceneName || name == table::CallBridgeRules::kSceneName;
  TellPageOfScene(name.c_str(), atTable ? 1 : 0);
}

// Starts the game once the saved data has been loaded into the data folder;
// the page's frames drive it from then on, and its objects live as long as the page.
void StartInBrowser(app::AppOptions options, Clock::time_point started, const std::string& dataProblem) {
  static std::unique_ptr<app::BrowserData> data;  // before the session, which points at it
  static Session session;
  static std::unique_ptr<app::PageTextField> textField;
  if (options.dataDir.empty()) options.dataDir = app::BrowserData::kFolder;
  std::string error;
  const auto keepData = [&options, &dataProblem](app::GameApp& game) {
    data = std::make_unique<app::BrowserData>(options.dataDir, dataProblem, game.GetEngine().log);
    game.SyncDataWith(data->Sync());
  };
  if (!Open(options, started, session, error, keepData) || !session.run) {
    Fail(error.empty() ? "a page shows only the game in its window (no --snapshot)" : error);
    return;
  }
  textField = std::make_unique<app::PageTextField>(session.game->GetEngine(), *session.window);
  session.run->afterPass = [] {
    data->AfterPass();
    textField->Follow();
  };
  static engine::Connection sceneShown = session.game->GetEngine().scenes.sceneLoaded.Connect(SceneShown);
  session.run->Start();
  pageGame = &session.game->GetEngine();
  pageData = data.get();
  pageRun = session.run.get();
  pageTextField = textField.get();
  emscripten_set_main_loop_arg(BrowserPass, &session, 0, 0);
}
#endif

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

#if defined(__EMSCRIPTEN__)
// The page's back gesture: the game's back key.
extern "C" EMSCRIPTEN_KEEPALIVE void callbreak_back_pressed() {
  if (pageGame) pageGame->input.PressBack();
}

// Whether the data folder is being copied to the browser's storage (the page
// waits for it before it leaves the game).
extern "C" EMSCRIPTEN_KEEPALIVE int callbreak_data_busy() { return pageData && pageData->Sync().Copying() ? 1 : 0; }

// The page's data file carries the two faces cut down to the game's own texts;
// the page fetches the whole faces after the first frame into this folder and
// says so here. False when they cannot be taken (the cut faces stay).
extern "C" EMSCRIPTEN_KEEPALIVE int callbreak_whole_faces_arrived() {
  if (!pageRun) return 0;
  std::string error;
  if (!pageRun->ReplaceFaces("/fonts/whole", error)) {
    pageGame->log.Error("fonts: the whole faces cannot be used: " + error);
    return 0;
  }
  pageGame->log.Info("fonts: the whole faces are in");
  return 1;
}

// The page's input over the text field being edited holds a new text; Enter was pressed there.
extern "C" EMSCRIPTEN_KEEPALIVE void callbreak_text_typed(const char* text) {
  if (pageTextField && text) pageTextField->Typed(text);
}
extern "C" EMSCRIPTEN_KEEPALIVE void callbreak_text_entered() {
  if (pageTextField) pageTextField->Entered();
}

// Taps the game has taken so far, for the page's tests (one touch must be one tap).
extern "C" EMSCRIPTEN_KEEPALIVE double callbreak_tap_count() {
  return pageRun ? static_cast<double>(pageRun->Taps()) : 0;
}
#endif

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
#if defined(__EMSCRIPTEN__)
  // Returns to the browser at once: the game starts when the saved data is in.
  app::BrowserData::Load(options.dataDir.empty() ? app::BrowserData::kFolder : options.dataDir,
                         [options, started](const std::string& problem) { StartInBrowser(options, started, problem); });
  return 0;
#else
  return Run(options, started);
#endif
}
