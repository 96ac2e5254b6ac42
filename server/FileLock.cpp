/*
 * Takes a non-blocking flock in the constructor and keeps the descriptor open until the
 * destructor, whose close releases the lock.
 */
#include "server/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "server/ServerStore.h"

namespace server {

FileLock::FileLock(const std::string& path) {
#if defined(__EMSCRIPTEN__)
  // A browser runs one copy of the game on its storage.
  (void)path;
#else
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) throw StoreError("cannot open the lock file " + path + ": " + std::strerror(errno));
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // Kept before close can change errno. The descriptor is closed by hand because a constructor
    // that throws never gets its destructor run.
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    if (error == EWOULDBLOCK)
      throw StoreError("another process holds " + path +
                       ": one server process serves a SQLite store at a time (PostgreSQL takes several)");
    throw StoreError("cannot lock " + path + ": " + std::strerror(error));
  }
#endif
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace server
