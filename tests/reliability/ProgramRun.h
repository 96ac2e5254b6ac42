#pragma once
// Runs a program of the game as a child process, with extra environment
// variables and its output sent to a file, and either waits for it or kills
// it with SIGKILL after a delay, as a phone's system or a power cut would.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace reliability {

// How a run ended.
struct RunResult {
  // It ended by SIGKILL (ours, or one it raised itself at a chosen write).
  bool killed = false;
  // It exited; status is its exit status then.
  bool exited = false;
  int status = 0;
  // Wall time from start to end, in seconds.
  double seconds = 0;
  // A readable account: "exit 0", "killed", "signal 6".
  std::string Describe() const;
};

// Runs argv (argv[0] is the program's path) with the environment plus env;
// stdout and stderr go to output. killAfterSeconds < 0 waits for the end.
RunResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
                     double killAfterSeconds, const std::filesystem::path& output);

}  // namespace reliability
