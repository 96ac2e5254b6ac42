// The main thread's work per frame over whole games, frame by frame at 60 a
// second as a window runs them: the player's taps (the autoplayer's random
// playable cards and the hint's bid), the table's events, its bots' slices of
// thought and, natively with --draw, the frame drawn whole by the software
// renderer whenever something changed. Prints the frames' median, 99th
// percentile and largest work in milliseconds (natively the thread's time on
// a core), for all frames and for those that carried a bot's slice, and the
// most slices any one frame carried.
//
//   callbreak-frame-work callbreak|callbridge LEVEL GAMES [SEED] [--draw]
//
// LEVEL is the three bots' level: easy, normal, hard or expert.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/ThreadClock.h"
#include "common/BotLevel.h"
#include "common/GameProfileSystem.h"
#include "common/PlaySettings.h"
#include "common/ScriptedBackendClient.h"
#include "common/SilentAudioOutput.h"
#include "engine/Engine.h"
#include "engine/FrameLoop.h"
#include "engine/Instance.h"
#include "menu/AppServices.h"
#include "table/Autoplayer.h"
#include "table/BotThinking.h"
#include "table/CBScoreboardUiManager.h"
#include "table/TableScene.h"
#include "table/Tables.h"
#ifndef __EMSCRIPTEN__
#include "app/art/Art.h"
#include "engine/sdl/FontBook.h"
#include "engine/sdl/SdlLibrary.h"
#include "engine/sdl/Snapshot.h"
#endif

namespace {

using Clock = bench::ThreadClock;

struct Options {
  bool callBreak = true;
  Common::BotLevel level = Common::BotLevel::Normal;
  int games = 1;
  std::uint64_t seed = 1;
  bool draw = false;
};

// Draws the table whenever its tree changed since the last drawing, as the window's renderer does.
class Drawing {
 public:
  virtual ~Drawing() = default;
  // Draws the frame if it changed; whether it did.
  virtual bool Draw(engine::Engine& engine) = 0;
};

#ifndef __EMSCRIPTEN__
class SoftwareDrawing final : public Drawing {
 public:
  static std::unique_ptr<SoftwareDrawing> Open(engine::Engine& engine, std::string& error) {
    auto drawing = std::make_unique<SoftwareDrawing>();
    drawing->sdl_ = engine::sdl::SdlLibrary::Start(0, error);
    if (drawing->sdl_) drawing->fonts_ = engine::sdl::FontBook::Load(engine::sdl::FontBook::kDefaultFolder, error);
    if (drawing->fonts_) drawing->art_ = art::Art::Open(art::Fonts::Files::Debian(), error);
    if (drawing->art_)
      drawing->shot_ = engine::sdl::Snapshot::Create(engine.ui.CanvasSize(), *drawing->art_, *drawing->fonts_, engine.log, error);
    return drawing->shot_ ? std::move(drawing) : nullptr;
  }
  bool Draw(engine::Engine& engine) override {
    if (drawn_ && engine.ui.Revision() == revision_) return false;
    shot_->Render(engine.ui, engine.queue.Now());
    drawn_ = true;
    revision_ = engine.ui.Revision();
    return true;
  }

 private:
  std::unique_ptr<engine::sdl::SdlLibrary> sdl_;
  std::unique_ptr<engine::sdl::FontBook> fonts_;
  std::unique_ptr<art::Art> art_;
  std::unique_ptr<engine::sdl::Snapshot> shot_;
  bool drawn_ = false;
  std::uint64_t revision_ = 0;
};
#endif

struct Frames {
  // Each frame's whole work, that of the frames with a bot's slice, and the drawing of those drawn.
  std::vector<double> all, withSlice, drawing;
  std::uint64_t mostSlices = 0;
};

template <class Rules>
bool Play(const Options& options, engine::Engine& engine, Drawing* drawing, Frames& frames) {
  engine::FrameLoop loop(engine);  // the fixed step: a frame at a time
  auto& profiles = *Common::GameProfileSystem::instance;
  profiles.SetCurrentGameProfile(0);
  profiles.GetCurrentGameProfile()->isCallBreak = Rules::kIsCallBreak;
  engine.scenes.LoadNow(Rules::kSceneName);
  table::AutoplayerT<Rules> player(engine, options.seed ^ 0x5eed);
  int games = 0;
  // Whole games, at most an hour of play each.
  for (std::uint64_t frame = 0; games < options.games && frame < 216000ull * static_cast<std::uint64_t>(options.games); ++frame) {
    const auto* thinking = table::BotThinking::instance.get();
    const std::uint64_t slices = thinking ? thinking->Slices() : 0;
    const auto started = Clock::now();
    if (player.GameOver()) {
      if (++games >= options.games) break;
      player.StartNewGame();
    } else if (player.Cued()) {
      player.Act();
    }
    loop.Frame();
    if (drawing) {
      const auto drawn = Clock::now();
      if (drawing->Draw(engine)) frames.drawing.push_back(std::chrono::duration<double, std::milli>(Clock::now() - drawn).count());
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    // A new game's table has a thinking of its own, counting from nothing.
    const auto* after = table::BotThinking::instance.get();
    const std::uint64_t ran = after && after == thinking && after->Slices() >= slices ? after->Slices() - slices : 0;
    frames.all.push_back(ms);
    if (ran > 0) frames.withSlice.push_back(ms);
    frames.mostSlices = std::max(frames.mostSlices, ran);
  }
  return games >= options.games;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  return values[k];
}

void Report(const char* what, const std::vector<double>& ms) {
  const double largest = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
  std::printf("%-18s %9zu frames, median %.3f ms, p99 %.3f ms, max %.3f ms\n", what, ms.size(), Percentile(ms, 0.5),
              Percentile(ms, 0.99), largest);
}

int Usage() {
  std::fprintf(stderr, "usage: callbreak-frame-work callbreak|callbridge easy|normal|hard|expert GAMES [SEED] [--draw]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  Options options;
  const std::string game = argv[1];
  const auto level = Common::ParseBotLevel(argv[2]);
  options.games = std::atoi(argv[3]);
  if ((game != "callbreak" && game != "callbridge") || !level || options.games <= 0) return Usage();
  options.callBreak = game == "callbreak";
  options.level = *level;
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "--draw") == 0) options.draw = true;
    else options.seed = std::strtoull(argv[i], nullptr, 10);
  }
  engine::ResetAllInstances();
  engine::Engine engine(options.seed);
  engine.log.SetCapacity(0);
  Mainmenu::AddAppServices(engine, Mainmenu::DeviceServices(engine, std::make_unique<Common::ScriptedBackendClient>(engine),
                                                            std::make_unique<Common::SilentAudioOutput>()));
  for (int seat = 1; seat < 4; ++seat) Common::PlaySettings::instance->SetSeatLevel(seat, options.level);
  table::RegisterTableScenes(engine);
  engine.scenes.Register("Mainmenu", [](engine::Scene&) {});
  std::unique_ptr<Drawing> drawing;
  if (options.draw) {
#ifdef __EMSCRIPTEN__
    std::fprintf(stderr, "callbreak-frame-work: no renderer in this build\n");
    return 2;
#else
    std::string error;
    drawing = SoftwareDrawing::Open(engine, error);
    if (!drawing) {
      std::fprintf(stderr, "callbreak-frame-work: cannot draw: %s\n", error.c_str());
      return 1;
    }
#endif
  }
  Frames frames;
  const bool done = options.callBreak ? Play<table::CallBreakRules>(options, engine, drawing.get(), frames)
                                      : Play<table::CallBridgeRules>(options, engine, drawing.get(), frames);
  if (!done) {
    std::fprintf(stderr, "callbreak-frame-work: the games did not end\n");
    return 1;
  }
  std::printf("%s, bots %s, %d games%s (%s)\n", game.c_str(), argv[2], options.games, options.draw ? ", drawn" : "",
              bench::ThreadClock::kKind);
  Report("every frame", frames.all);
  Report("with a bot slice", frames.withSlice);
  if (options.draw) Report("drawing", frames.drawing);
  std::printf("most slices in one frame: %llu\n", static_cast<unsigned long long>(frames.mostSlices));
  return 0;
}
