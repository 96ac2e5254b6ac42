#pragma once
// The game put together: the engine with the device's store and identifier in
// the data folder, the app's services on the given sound output, the in-process
// backend, the table watch (and its trace, when asked for), and the scenes.
// Both the window and a headless snapshot run on one of these.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "common/AudioOutput.h"
#include "engine/DataDirLock.h"
#include "engine/DataSync.h"
#include "engine/Engine.h"
#include "engine/FilePaths.h"
#include "table/TraceWriter.h"

namespace app {

class GameApp {
 public:
  // The engine seeded from the options (a fresh seed when they give none).
  explicit GameApp(const AppOptions& options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // Tells the sync of every change to the data folder from Start on (a folder
  // that does not last, as in a browser); before Start, and it must outlive the app.
  void SyncDataWith(engine::DataSync& sync) { dataSync_ = &sync; }

  // Opens the data, starts the services and registers the scenes; false with
  // the reason when the data folder, the trace file or the table cannot be used
  // (a table above the player's trophies or cost is refused as the menu would).
  bool Start(std::unique_ptr<Common::AudioOutput> audio, std::string& error);
  // Opens the table the options chose, or else the main menu.
  void OpenFirstScene();

  // Why the run's own output (the trace) could not be written; empty while it is.
  std::string OutputProblem() const;

  engine::Engine& GetEngine() { return engine_; }
  const AppOptions& Options() const { return options_; }
  std::uint64_t Seed() const { return seed_; }

 private:
  // Whether the player may sit at the table now: unlocked by the trophies and
  // paid for by the balance; false with the reason otherwise.
  bool CanSitAt(int table, std::string& error) const;
  bool OpenTrace(std::string& error);

  AppOptions options_;
  std::uint64_t seed_;
  // Declared before the engine: the data folder stays locked until the engine has closed its files.
  std::unique_ptr<engine::DataDirLock> lock_;
  engine::DataSync* dataSync_ = nullptr;
  // Declared before the engine: the table watch points at the trace until the engine goes.
  engine::OutputStream traceFile_{nullptr, std::fclose};
  std::unique_ptr<table::TraceWriter> trace_;
  engine::Engine engine_;
};

}  // namespace app
