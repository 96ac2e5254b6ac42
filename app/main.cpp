// The game's entry point. For now a headless run: it opens the device's store
// and identifier, builds an empty scene, runs a few seconds of frames and
// reports the engine's version and frame rate.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/DataDir.h"
#include "engine/DeviceId.h"
#include "engine/Engine.h"
#include "engine/FrameLoop.h"
#include "engine/SqliteStore.h"

int main(int argc, char** argv) {
  std::string dataDir;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) {
      dataDir = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--data-dir DIR]\n", argv[0]);
      return 2;
    }
  }
  engine::Engine engine;
  engine.log.SetEcho(true);
  const auto folder = engine::PrepareDataDir(dataDir, engine.log);
  engine.SetStore(engine::OpenStore(folder, engine.log));
  engine.SetDeviceId(engine::DeviceId::LoadOrCreate(folder, engine.log));

  engine.scenes.Register("Empty", [](engine::Scene&) {});
  engine.scenes.LoadNow("Empty");
  engine::FrameLoop loop(engine);
  const auto started = std::chrono::steady_clock::now();
  loop.Advance(5.0);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("callbreak engine %s: headless, %llu frames of %.4f s (%.0f fps) in %.3f ms of wall time; data in %s\n",
              engine::EngineVersion(), static_cast<unsigned long long>(loop.FrameCount()), loop.Step(),
              1.0 / loop.Step(), wall * 1000.0, folder.empty() ? "memory" : folder.string().c_str());
  return 0;
}
