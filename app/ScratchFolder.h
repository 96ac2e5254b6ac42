#pragma once
// The simulator's data folder for a run that names none: made fresh, and
// removed when the run ends. Without a TMPDIR it is made in memory (/dev/shm)
// where there is one: a throwaway store need not wait for a disk. Folders that
// killed runs left behind (a lock file that no one holds, untouched for a few
// seconds) are cleared when the next such run starts; a folder without a lock
// file is left alone: it belongs to a run that is still making it, or to an
// older version, which locked nothing.

#include <filesystem>

#include "engine/Log.h"

namespace app {

class ScratchFolder {
 public:
  // How long a leftover without a holder must have been untouched before it is
  // cleared: a run that has just made its lock file may not hold it yet.
  static constexpr int kLeftoverSeconds = 10;

  // Clears the leftovers, then makes the folder; Path() is empty (logged) when it cannot be made.
  explicit ScratchFolder(engine::Log& log);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Removes the folders of earlier runs in base that no live run holds; returns how many.
  static int ClearLeftovers(const std::filesystem::path& base, engine::Log& log);

 private:
  std::filesystem::path path_;
};

}  // namespace app
