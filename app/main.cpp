// The game's entry point. For now a headless run: it builds an empty scene,
// runs a few seconds of frames and reports the engine's version and frame rate.

#include <chrono>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/FrameLoop.h"

int main() {
  engine::Engine engine;
  engine.scenes.Register("Empty", [](engine::Scene&) {});
  engine.scenes.LoadNow("Empty");
  engine::FrameLoop loop(engine);
  const auto started = std::chrono::steady_clock::now();
  loop.Advance(5.0);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("callbreak engine %s: headless, %llu frames of %.4f s (%.0f fps) in %.3f ms of wall time\n",
              engine::EngineVersion(), static_cast<unsigned long long>(loop.FrameCount()), loop.Step(),
              1.0 / loop.Step(), wall * 1000.0);
  return 0;
}
