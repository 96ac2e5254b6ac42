#include "engine/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

namespace fs = std::filesystem;

#if !defined(__EMSCRIPTEN__)

// Who holds the lock, as its file says: "process 1234 (callbreak)"; "another process" when it says nothing usable.
std::string Holder(int fd) {
  char text[160] = {};
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  std::string content(text, got > 0 ? static_cast<std::size_t>(got) : 0);
  if (const auto end = content.find('\n'); end != std::string::npos) content.resize(end);
  const auto space = content.find(' ');
  if (space == std::string::npos || space == 0 || content.find_first_not_of("0123456789") != space)
    return "another process";
  return "process " + content.substr(0, space) + " (" + content.substr(space + 1) + ")";
}

// Opens the lock file for writing (made when missing), else for reading only; -1 when neither.
int OpenLockFile(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  return fd >= 0 ? fd : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
}
#endif

}  // namespace

std::unique_ptr<DataDirLock> DataDirLock::Take(const fs::path& dir, std::string_view program, Log& log,
                                               std::string& error) {
#if defined(__EMSCRIPTEN__)
  // The page's Web Lock keeps a second tab out; the browser's files have no locks of their own.
  (void)dir, (void)program, (void)log, (void)error;
  return std::unique_ptr<DataDirLock>(new DataDirLock(-1));
#else
  const fs::path file = dir / kFileName;
  const int fd = OpenLockFile(file);
  if (fd < 0) {
    log.Error("data folder: cannot open " + file.string() + " (" + std::strerror(errno) +
              "); going on without the lock on a folder where nothing can be saved");
    return std::unique_ptr<DataDirLock>(new DataDirLock(-1));
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    error = why == EWOULDBLOCK ? "the data folder " + dir.string() + " is in use by " + Holder(fd) +
                                     ": one copy of the game or the simulator at a time"
                               : "cannot lock the data folder " + dir.string() + ": " + std::strerror(why);
    ::close(fd);
    return nullptr;
  }
  // Ours now: the file names this process for a second copy's refusal.
  const std::string holder = std::to_string(::getpid()) + " " + std::string(program) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, holder.data(), holder.size(), 0) != static_cast<ssize_t>(holder.size()))
    log.Info("data folder: the lock is held, but " + file.string() + " cannot name this process");
  return std::unique_ptr<DataDirLock>(new DataDirLock(fd));
#endif
}

bool DataDirLock::IsHeld(const fs::path& dir) {
#if defined(__EMSCRIPTEN__)
  (void)dir;
  return false;
#else
  const int fd = ::open((dir / kFileName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
#endif
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
