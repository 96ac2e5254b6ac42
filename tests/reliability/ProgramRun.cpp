/*
 * The parent forks, the child redirects its output and becomes the program, and the parent reaps
 * it, after a kill if asked, and turns the wait status into a RunResult.
 */
#include "tests/reliability/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>

namespace reliability {

std::string RunResult::Describe() const {
  if (killed) return "killed";
  if (exited) return "exit " + std::to_string(status);
  return "signal " + std::to_string(status);
}

RunResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
                     double killAfterSeconds, const std::filesystem::path& output) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const auto started = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
      close(out);
    }
    execv(args[0], args.data());
    // Reached only when execv fails; _exit skips the exit handlers and unflushed stdio buffers
    // copied from the parent.
    _exit(127);
  }
  RunResult result;
  if (child < 0) {
    result.exited = true;
    result.status = 126;
    return result;
  }
  int status = 0;
  if (killAfterSeconds >= 0) {
    timespec delay{};
    delay.tv_sec = static_cast<time_t>(killAfterSeconds);
    // A delay of 2.25 gives tv_sec 2 and tv_nsec 250000000.
    delay.tv_nsec = static_cast<long>((killAfterSeconds - std::floor(killAfterSeconds)) * 1e9);
    // A signal ends the sleep early and leaves the remaining time in delay, so the next pass
    // sleeps only the rest.
    while (nanosleep(&delay, &delay) != 0) {
    }
    // A child that ended earlier stays a zombie until waitpid, so its pid is not reused and its
    // own exit status survives this kill.
    kill(child, SIGKILL);
  }
  waitpid(child, &status, 0);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (WIFEXITED(status)) {
    result.exited = true;
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.killed = WTERMSIG(status) == SIGKILL;
    result.status = WTERMSIG(status);
  }
  return result;
}

}  // namespace reliability
