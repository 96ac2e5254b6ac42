#pragma once
// A callbreak-server process for a test: started on a store with port 0 (the
// port it took is read from its "listening on" line), stopped with SIGTERM or
// killed with SIGKILL, and started again on the same store and port. Its
// stdout and stderr go to a log file in the test's folder, for the failure report.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

class ServerProcess {
 public:
  // A server on storeSpec ("sqlite:PATH" or a postgresql:// URL), not yet
  // started; its output goes to logFile, extraArguments follow the store.
  ServerProcess(std::filesystem::path binary, std::string storeSpec, std::filesystem::path logFile,
                std::vector<std::string> extraArguments = {});
  // Kills a server still running.
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts the server (on a free port the first time, on the same port after)
  // and waits for its "listening on" line; false, with the reason in Problem(),
  // when it did not come. The server is killed when the calling thread ends
  // (so that none outlives a crashed test): call it from the test's own thread.
  bool Start(double timeoutSeconds = 15);
  // SIGTERM, then waits for the exit (SIGKILL after the timeout); the exit
  // status, or -1 when it had to be killed.
  int Stop(double timeoutSeconds = 10);
  // SIGKILL, as a crash or a power cut would end it.
  void Kill();
  // Whether the process is running (started and not yet reaped).
  bool Running() const { return pid_ > 0; }
  // The port it listens on (0 before the first start).
  int Port() const { return port_; }
  // The process id while it runs.
  pid_t Pid() const { return pid_; }
  // "http://127.0.0.1:PORT".
  std::string BaseUrl() const;
  // Why the last start failed.
  const std::string& Problem() const { return problem_; }
  // The log file's last bytes, for a failure report.
  std::string LogTail(std::size_t bytes = 6000) const;

 private:
  // Forks and execs the binary with stdout on a pipe; false when that failed.
  bool Spawn(int listenPort, int& stdoutFd);
  // Reads stdout up to the "listening on" line; the port, or 0.
  int AwaitListening(int stdoutFd, double timeoutSeconds);
  // Waits for the process to end within the time; false when it is still running.
  bool Reap(double timeoutSeconds);
  // Writes the rest of stdout into the log until the process closes it.
  void DrainInBackground(int stdoutFd);
  // Ends the draining thread (after the process ended).
  void JoinDrain();

  std::filesystem::path binary_;
  std::string storeSpec_;
  std::filesystem::path logFile_;
  std::vector<std::string> extraArguments_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string problem_;
  // Copies the server's stdout after its first line into the log file.
  std::thread drain_;
};

}  // namespace e2e
