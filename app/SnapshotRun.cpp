#include "app/SnapshotRun.h"

#include "engine/FilePaths.h"

#include <algorithm>
#include <cstdio>

#include "engine/CanvasShape.h"
#include "engine/FrameLoop.h"
#include "engine/sdl/Snapshot.h"
#include "table/Autoplayer.h"
#include "table/Rules.h"

namespace app {
namespace {

// The autoplayer taps again after this much virtual time when a tap could not land.
constexpr double kRetry = 0.1;
// More taps than this at one instant means a tap that changes nothing.
constexpr int kTapsAtOneInstant = 50;

// Runs the clock to a time, letting the autoplayer play while it is on. The
// time is the clock's, however fast the game speed runs it against the frames.
template <class Rules>
void RunTo(engine::Engine& engine, engine::FrameLoop& loop, table::AutoplayerT<Rules>& player, bool autoplay,
           double until) {
  const auto never = [] { return false; };
  int tapsNow = 0;
  double tappedAt = -1;
  while (engine.queue.Now() < until) {
    if (!autoplay) {
      loop.RunUntilTime(never, until);
      return;
    }
    if (!loop.RunUntilTime([&] { return player.CanAct() || player.GameOver(); }, until)) return;
    const double now = engine.queue.Now();
    tapsNow = now == tappedAt ? tapsNow + 1 : 0;
    tappedAt = now;
    const bool acted = tapsNow < kTapsAtOneInstant && (player.GameOver() ? player.StartNewGame() : player.Act());
    if (!acted) loop.RunUntilTime(never, std::min(now + kRetry, until));
  }
}

}  // namespace

bool SnapshotRun::Run(const ReplayScript& script, std::string& error) {
  return app_.Options().callBreak ? Play<table::CallBreakRules>(script, error)
                                  : Play<table::CallBridgeRules>(script, error);
}

template <class Rules>
bool SnapshotRun::Play(const ReplayScript& script, std::string& error) {
  engine::Engine& engine = app_.GetEngine();
  // Frame by frame, as a window would run: what is on its way shows where it is at the moment.
  engine::FrameLoop loop(engine);
  // The frame of a screen of the window's shape.
  const AppOptions& options = app_.Options();
  engine.ui.SetCanvasSize(engine::CanvasShape(engine.ui.LayoutSize(), static_cast<float>(options.windowWidth),
                                              static_cast<float>(options.windowHeight)));
  app_.OpenFirstScene();
  table::AutoplayerT<Rules> player(engine, app_.Seed() ^ 0x5eed);
  const double at = app_.Options().at;
  for (const ScriptStep& step : script.Steps()) {
    if (step.at > at) break;  // what comes after the snapshot does not matter
    RunTo(engine, loop, player, autoplay_, step.at);
    if (!Apply(step, error)) return false;
  }
  RunTo(engine, loop, player, autoplay_, at);
  return Save(error);
}

bool SnapshotRun::Apply(const ScriptStep& step, std::string& error) {
  engine::Engine& engine = app_.GetEngine();
  const std::string where = "script line " + std::to_string(step.line) + " (" + std::to_string(step.at) + " s): ";
  switch (step.kind) {
    case ScriptStep::Kind::TapPoint:
      if (!engine.ui.Tap(step.point)) engine.log.Info(where + "the tap reached nothing");
      return true;
    case ScriptStep::Kind::TapNode: {
      const bool fromCanvas = step.path.rfind("Scene/", 0) == 0 || step.path.rfind("Overlay/", 0) == 0;
      const engine::Scene* scene = engine.scenes.Current();
      engine::Node* node = fromCanvas ? engine.ui.Find(step.path) : scene ? scene->Root().Find(step.path) : nullptr;
      if (!node) {
        error = where + "there is no node " + step.path;
        return false;
      }
      const auto point = engine.ui.TapPointOf(*node);
      if (!point) {
        error = where + step.path + " cannot be tapped now (inactive, covered or off the screen)";
        return false;
      }
      engine.ui.Tap(*point);
      return true;
    }
    case ScriptStep::Kind::Back: engine.input.PressBack(); return true;
    case ScriptStep::Kind::Autoplay: autoplay_ = true; return true;
    case ScriptStep::Kind::Stop: autoplay_ = false; return true;
  }
  return true;
}

bool SnapshotRun::Save(std::string& error) {
  engine::Engine& engine = app_.GetEngine();
  const double at = app_.Options().at;
  // The asked moment may lie within the last frame: the tweens show their values at it.
  engine.tweens.Sample(at);
  // Written to the file the path names (through its links), and only to a regular file or a new name.
  std::string why;
  const auto file = engine::OutputFile(app_.Options().snapshot, why);
  if (!file) {
    error = "cannot write the snapshot: " + why;
    return false;
  }
  auto shot = engine::sdl::Snapshot::Create(engine.ui.CanvasSize(), pictures_, fonts_, engine.log, error);
  if (!shot) return false;
  shot->Render(engine.ui, at);
  if (!shot->SavePng(file->string(), error)) return false;
  engine.log.Info("snapshot at " + std::to_string(at) + " s written to " + app_.Options().snapshot);
  return true;
}

}  // namespace app
