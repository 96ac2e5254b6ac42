#pragma once
// One program per data folder: the game and the simulator hold an exclusive
// lock on <folder>/callbreak.lock for as long as they run, so that two copies
// never play on one store (each would overwrite what the other won). The lock
// file names the holder ("<process id> <program>"), for the refusal of a
// second copy; a second copy changes nothing in the folder. The system drops
// the lock when its holder ends, even when it is killed. In a browser the
// page holds a Web Lock for the same purpose (one tab), and this lock is not taken.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Log.h"

namespace engine {

class DataDirLock {
 public:
  // The lock file's name in the folder.
  static constexpr const char* kFileName = "callbreak.lock";

  // Takes the folder's lock for this process, which calls itself program.
  // nullptr with the reason when another process holds it ("... in use by
  // process 1234 (callbreak-sim)"). A folder where no lock file can be opened
  // (read-only, with none made yet) is used without one (logged): nothing can
  // be saved there, by this copy or another.
  static std::unique_ptr<DataDirLock> Take(const std::filesystem::path& dir, std::string_view program, Log& log,
                                           std::string& error);
  // Whether some live process holds the folder's lock now (without taking it for long).
  static bool IsHeld(const std::filesystem::path& dir);

  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

 private:
  explicit DataDirLock(int fd) : fd_(fd) {}
  // The lock file's descriptor; -1 when the folder is used without a lock.
  int fd_;
};

}  // namespace engine
