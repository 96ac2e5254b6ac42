/*
 * Runs a server as a child process and keeps its output in a log file. Start forks it through
 * Spawn, reads its stdout from a pipe until the port is known, then leaves the pipe to a
 * background thread. A positive pid_ means a child not yet reaped, while port_ outlives the child
 * so that a restart asks for the same port. The thread ends only when the pipe closes, so the
 * process has to be gone before JoinDrain, and the old thread joined before a new one is stored.
 */
#include "tests/backend/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kListening = "listening on ";

// Milliseconds left until the deadline, at least 0.
int MillisecondsLeft(Clock::time_point deadline) {
  // Never negative, because poll takes a negative timeout as waiting without end.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// The port at the end of "listening on 127.0.0.1:PORT", or 0.
int PortOf(const std::string& line) {
  const auto at = line.find(kListening);
  const auto colon = line.rfind(':');
  if (at == std::string::npos || colon == std::string::npos || colon + 1 >= line.size()) return 0;
  try {
    const int port = std::stoi(line.substr(colon + 1));
    return port > 0 && port < 65536 ? port : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

ServerProcess::ServerProcess(std::filesystem::path binary, std::string storeSpec, std::filesystem::path logFile,
                             std::vector<std::string> extraArguments)
    : binary_(std::move(binary)),
      storeSpec_(std::move(storeSpec)),
      logFile_(std::move(logFile)),
      extraArguments_(std::move(extraArguments)) {}

ServerProcess::~ServerProcess() {
  if (Running()) Kill();
  // Destroying a std::thread that is still joinable ends the program; after Kill this finds
  // nothing to join.
  JoinDrain();
}

std::string ServerProcess::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

bool ServerProcess::Start(double timeoutSeconds) {
  problem_.clear();
  if (Running()) {
    problem_ = "already running";
    return false;
  }
  JoinDrain();
  // A port just given up can stay taken for a moment: the same port is tried a few times.
  const int attempts = port_ == 0 ? 1 : 20;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    int stdoutFd = -1;
    if (!Spawn(port_, stdoutFd)) return false;
    const int port = AwaitListening(stdoutFd, timeoutSeconds);
    if (port > 0) {
      port_ = port;
      DrainInBackground(stdoutFd);
      return true;
    }
    ::close(stdoutFd);
    // A server that ended was reaped in AwaitListening and gets another attempt, up to 20 with 100
    // ms between them. One still held is killed, so that a failed Start leaves no child behind.
    if (Running()) {  // no line in time: it hangs
      Kill();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

bool ServerProcess::Spawn(int listenPort, int& stdoutFd) {
  int pipeFds[2];
  // Close-on-exec keeps the pipe out of programs started by other threads, where a stray write end
  // would hold off the end of the stream. The copies dup2 makes in the child lack the flag and
  // survive execv.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    problem_ = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  // Append mode, because the server's stderr and this program's own streams write to the same file
  // and must not overwrite each other.
  const int logFd = ::open(logFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (logFd < 0) {
    problem_ = "cannot open " + logFile_.string() + ": " + std::strerror(errno);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return false;
  }
  // Everything the child needs is made before the fork: after it only
  // async-signal-safe calls are allowed (the test has other threads).
  std::vector<std::string> arguments = {binary_.string(), "--listen", "127.0.0.1:" + std::to_string(listenPort),
                                        "--store", storeSpec_};
  arguments.insert(arguments.end(), extraArguments_.begin(), extraArguments_.end());
  std::vector<char*> argv;
  // argv points into the strings of arguments, which must not change from here until execv.
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();

  const pid_t pid = ::fork();
  if (pid < 0) {
    problem_ = std::string("fork: ") + std::strerror(errno);
    ::close(logFd);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return false;
  }
  if (pid == 0) {
    // The server must not outlive a test program that crashed.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that ends after prctl; one that ended between fork and
    // prctl shows up as a different parent id.
    if (::getppid() != parent) ::_exit(127);
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::dup2(logFd, STDERR_FILENO);
    const int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
    ::close_range(3, ~0U, 0);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(logFd);
  ::close(pipeFds[1]);
  pid_ = pid;
  // The caller now owns the read end: Start closes it on failure, the draining thread on success.
  stdoutFd = pipeFds[0];
  return true;
}

int ServerProcess::AwaitListening(int stdoutFd, double timeoutSeconds) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
  std::string line;
  std::ofstream log(logFile_, std::ios::app);
  while (true) {
    pollfd fd{stdoutFd, POLLIN, 0};
    const int ready = ::poll(&fd, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      problem_ = "no \"listening on\" line within " + std::to_string(timeoutSeconds) + " s";
      return 0;
    }
    char c = 0;
    // One byte at a time, so that nothing after the line's end is taken from the pipe and the
    // draining thread gets all the rest.
    const ssize_t got = ::read(stdoutFd, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {  // stdout closed: the server ended before it listened
      // Reaping clears pid_, by which Start tells an ended server from a hanging one.
      Reap(5);
      problem_ = "the server ended before it listened (see its log)";
      return 0;
    }
    if (c != '\n') {
      line.push_back(c);
      continue;
    }
    log << line << '\n';
    if (line.find(kListening) != std::string::npos) {
      const int port = PortOf(line);
      if (port == 0) problem_ = "no port in \"" + line + "\"";
      return port;
    }
    line.clear();
  }
}

void ServerProcess::DrainInBackground(int stdoutFd) {
  // Without a reader the pipe would fill up and block the server's writes. The lambda copies the
  // descriptor and the path, so it touches no member of the object.
  drain_ = std::thread([fd = stdoutFd, file = logFile_] {
    std::ofstream log(file, std::ios::app);
    char buffer[4096];
    while (true) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      log.write(buffer, got);
      log.flush();
    }
    ::close(fd);
  });
}

void ServerProcess::JoinDrain() {
  if (drain_.joinable()) drain_.join();
}

bool ServerProcess::Reap(double timeoutSeconds) {
  if (pid_ <= 0) return true;
  const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
  while (true) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    // waitpid gives 0 while the child runs; an error other than EINTR means there is no child left
    // to wait for.
    if (done == pid_ || (done < 0 && errno != EINTR)) {
      pid_ = -1;
      return true;
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Has its own wait loop because Reap drops the exit status. -1 also stands for a server that was
// not running or that a signal ended.
int ServerProcess::Stop(double timeoutSeconds) {
  if (!Running()) return -1;
  const pid_t pid = pid_;
  ::kill(pid, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
  int status = 0;
  while (true) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      pid_ = -1;
      JoinDrain();
      return -1;
    }
    if (Clock::now() >= deadline) {
      Kill();
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
  JoinDrain();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ServerProcess::Kill() {
  if (!Running()) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  // Can wait without a deadline, since SIGKILL cannot be caught or ignored; only an interrupted
  // call is repeated.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  JoinDrain();
}

std::string ServerProcess::LogTail(std::size_t bytes) const {
  std::ifstream in(logFile_, std::ios::binary);
  if (!in) return "(no log at " + logFile_.string() + ")";
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  // Counts bytes: of a 10,000-byte log with the default 6000, the text from offset 4000 on is
  // returned.
  return text.size() > bytes ? "…" + text.substr(text.size() - bytes) : text;
}

}  // namespace e2e
