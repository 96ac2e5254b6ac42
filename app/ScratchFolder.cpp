/*
 * Gives a run a uniquely named data folder and deletes it in the destructor. The constructor picks
 * a base folder, clears what earlier runs left there and only then makes its own. The shared name
 * prefix is what lets a later run recognise the folder as a leftover.
 */
#include "app/ScratchFolder.h"

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "engine/DataDirLock.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "callbreak-sim-";

fs::path Base() {
  std::error_code error;
  if (!std::getenv("TMPDIR") && fs::is_directory("/dev/shm", error)) return "/dev/shm";
  const fs::path temp = fs::temp_directory_path(error);
  return error ? fs::path("/tmp") : temp;
}

// Whether the folder was last changed long enough ago to be no run's folder in the making.
bool Untouched(const fs::path& folder) {
  // A folder whose time cannot be read counts as touched and is kept.
  std::error_code error;
  const auto changed = fs::last_write_time(folder, error);
  return !error && fs::file_time_type::clock::now() - changed > std::chrono::seconds(ScratchFolder::kLeftoverSeconds);
}

}  // namespace

int ScratchFolder::ClearLeftovers(const fs::path& base, engine::Log& log) {
  std::error_code error;
  std::vector<fs::path> leftovers;
  for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
    const fs::path& folder = it->path();
    // Separate error codes keep a failed look at one entry from ending the walk, whose condition
    // tests the outer one.
    std::error_code kindError;
    if (folder.filename().string().rfind(kPrefix, 0) != 0 || !it->is_directory(kindError)) continue;
    std::error_code lookError;
    const bool locked = fs::exists(folder / engine::DataDirLock::kFileName, lookError);
    if (locked && !engine::DataDirLock::IsHeld(folder) && Untouched(folder)) leftovers.push_back(folder);
  }
  int cleared = 0;
  // Removal waits until the walk is over, so the directory does not change under its iterator.
  for (const fs::path& folder : leftovers) {
    fs::remove_all(folder, error);
    if (error) log.Error("simulator: cannot clear the leftover " + folder.string() + ": " + error.message());
    else ++cleared;
  }
  if (cleared) log.Info("simulator: cleared " + std::to_string(cleared) + " folders that killed runs left in " + base.string());
  return cleared;
}

ScratchFolder::ScratchFolder(engine::Log& log) {
  const fs::path base = Base();
  ClearLeftovers(base, log);
  std::string name = (base / (std::string(kPrefix) + "XXXXXX")).string();
  // mkdtemp replaces the six X characters in place, so name holds the real path afterwards. On
  // failure path_ stays empty and the destructor removes nothing.
  if (mkdtemp(name.data())) path_ = name;
  else log.Error("simulator: cannot make a folder in " + base.string());
}

ScratchFolder::~ScratchFolder() {
  std::error_code error;
  if (!path_.empty()) fs::remove_all(path_, error);
}

}  // namespace app
