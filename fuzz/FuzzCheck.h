#pragma once
// What the fuzz targets share: a check that stops the run on a broken
// promise of a parser, and a command line built from the fuzzer's bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

// Stops the run (libFuzzer keeps the input) when a parser broke one of its promises.
inline void Check(bool ok, const char* promise) {
  if (ok) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

// A command line: the program's name, then the fuzzer's bytes cut at each NUL into arguments.
class CommandLine {
 public:
  CommandLine(const char* program, const std::uint8_t* data, std::size_t size) {
    args_.emplace_back(program);
    std::string arg;
    for (std::size_t i = 0; i < size && args_.size() < kMaxArgs; ++i) {
      if (data[i] == 0) {
        args_.push_back(arg);
        arg.clear();
      } else {
        arg += static_cast<char>(data[i]);
      }
    }
    if (!arg.empty() && args_.size() < kMaxArgs) args_.push_back(arg);
    for (auto& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);  // as a real argv ends
  }
  int Argc() const { return static_cast<int>(args_.size()); }
  char** Argv() { return argv_.data(); }

 private:
  static constexpr std::size_t kMaxArgs = 64;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

}  // namespace fuzz
