#pragma once
// The data folder in a browser: the browser's IndexedDB mounted on a folder of
// the page's memory, loaded before the game starts and copied back after each
// change (the store tells of its commits; the in-process backend's files are
// watched after each frame). When the browser keeps nothing (no IndexedDB, a
// private window, a failed load) the game plays on in memory and the store's
// save problem says so.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/DataSync.h"
#include "engine/Log.h"

namespace app {

class BrowserData {
 public:
  // The data folder of the page.
  static constexpr const char* kFolder = "/data";

  // Mounts the browser's storage on the folder and loads it; then calls ready
  // with the reason it could not, or with an empty text. Only one load at a time.
  static void Load(const std::string& folder, std::function<void(const std::string& problem)> ready);

  // Copies the folder after changes, unless loadProblem says it could not be loaded.
  BrowserData(std::string folder, const std::string& loadProblem, engine::Log& log);
  ~BrowserData();
  BrowserData(const BrowserData&) = delete;
  BrowserData& operator=(const BrowserData&) = delete;

  // What the store tells of its commits.
  engine::DataSync& Sync() { return sync_; }
  // Looks for files of the folder that changed outside the store; copies them when they did.
  void AfterPass();

 private:
  std::string folder_;
  engine::DataSync sync_;
  double stamp_ = 0;  // the folder's files other than the store's, as last seen
};

}  // namespace app
