// Engine benchmarks: one headless frame of a busy tree, and the whole life of
// one tween and of one coroutine wait in the fast clock mode.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/FrameLoop.h"

namespace {

using namespace engine;

class Owner : public Component {
 public:
  using Component::Component;
};

// 1,000 nodes (a table's worth of cards, labels and panels, ten times over)
// with 200 tweens running.
void BM_HeadlessFrame(benchmark::State& state) {
  Engine engine;
  FrameLoop loop(engine);
  Node& root = engine.ui.SceneLayer();
  std::vector<Node*> nodes;
  // Each group adds its parent and then 49 children, so 20 groups give 20 * 50 = 1,000 entries,
  // and group g starts at index 50 * g.
  for (int group = 0; group < 20; ++group) {
    Node& parent = root.AddChild("group" + std::to_string(group));
    nodes.push_back(&parent);
    for (int i = 0; i < 49; ++i) nodes.push_back(&parent.AddChild("node" + std::to_string(i)));
  }
  for (int i = 0; i < 200; ++i) {
    // Every fifth node gets one tween: i = 199 reaches index 995, still inside the list. Multiples
    // of 50 are the group parents, so some tweens move a whole group.
    Node& n = *nodes[static_cast<std::size_t>(i) * 5];
    switch (i % 4) {
      // A duration of 1e9 keeps the tweens from finishing while frames are timed, so the load
      // stays the same.
      case 0: engine.tweens.MoveAnchored(n, {500, 300}, 1e9).SetEase(Ease::OutBack); break;
      case 1: engine.tweens.ScaleTo(n, 2, 1e9); break;
      case 2: engine.tweens.RotateTo(n, 170, 1e9).SetEase(Ease::Linear); break;
      default: engine.tweens.MoveLocalX(n, -400, 1e9); break;
    }
  }
  for (auto _ : state) loop.Frame();
  state.counters["nodes"] = static_cast<double>(nodes.size());
  state.counters["tweens"] = static_cast<double>(engine.tweens.ActiveCount());
}
BENCHMARK(BM_HeadlessFrame);

void BM_TweenLife(benchmark::State& state) {
  Engine engine;
  FrameLoop loop(engine);
  loop.SetMode(ClockMode::Fast);
  Node& node = engine.ui.SceneLayer().AddChild("card");
  int completed = 0;
  for (auto _ : state) {
    // The target cycles through 0 to 6, so each tween ends somewhere other than where the last one
    // left the node.
    engine.tweens.MoveAnchoredY(node, static_cast<float>(completed % 7), 0.75).OnComplete([&completed] { ++completed; });
    // Advancing by exactly the tween's duration must complete it within the same iteration; the
    // count after the loop checks this.
    loop.Advance(0.75);
  }
  if (completed != static_cast<int>(state.iterations())) state.SkipWithError("a completion was missed");
}
BENCHMARK(BM_TweenLife);

// The coroutine keeps a reference to resumed, so the caller's counter must outlive the wait.
Sequence OneWait(int& resumed) {
  co_await Wait(0.75);
  ++resumed;
}

void BM_WaitLife(benchmark::State& state) {
  Engine engine;
  FrameLoop loop(engine);
  loop.SetMode(ClockMode::Fast);
  // Declared after the engine, so it is destroyed while the engine still exists.
  Owner owner(engine);
  int resumed = 0;
  for (auto _ : state) {
    owner.StartSequence(OneWait(resumed));
    loop.Advance(0.75);
  }
  if (resumed != static_cast<int>(state.iterations())) state.SkipWithError("a wait was missed");
}
BENCHMARK(BM_WaitLife);

}  // namespace
