#pragma once
// An exclusive lock on a file of its own, held while the object lives, so
// that one process at a time serves a store file: a second one is refused at
// once instead of working beside the first. The lock is the kernel's
// (flock): it goes with the process, however the process ends. Beside the
// store rather than on it, since closing any descriptor of the store's own
// file would drop the locks SQLite holds on it in this process.

#include <string>

namespace server {

class FileLock {
 public:
  // Takes the lock of path (made when absent); throws StoreError naming
  // what stands in the way when another holder has it or the file cannot be made.
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace server
