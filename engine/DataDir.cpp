#include "engine/DataDir.h"

#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

// An absolute path from an environment value; empty when unset or relative
// (the XDG rules say a relative value is to be ignored).
fs::path AbsoluteOrEmpty(const char* value) {
  if (!value || !*value) return {};
  fs::path path(value);
  return path.is_absolute() ? path : fs::path();
}

}  // namespace

fs::path DefaultDataDir(const char* xdgDataHome, const char* home) {
  fs::path xdg = AbsoluteOrEmpty(xdgDataHome);
  if (!xdg.empty()) return xdg / "callbreak";
  fs::path homeDir = AbsoluteOrEmpty(home);
  if (!homeDir.empty()) return homeDir / ".local" / "share" / "callbreak";
  return {};
}

fs::path PrepareDataDir(const fs::path& overrideDir, Log& log) {
  fs::path dir = overrideDir.empty()
                     ? DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                     : overrideDir;
  if (dir.empty()) {
    log.Error("data folder: neither XDG_DATA_HOME nor HOME is set to an absolute path");
    return {};
  }
  std::error_code error;
  // Absolute, so a later change of working folder cannot move it.
  dir = fs::absolute(dir, error);
  if (!error) fs::create_directories(dir, error);
  if (!error && !fs::is_directory(dir, error))
    error = std::make_error_code(std::errc::not_a_directory);
  if (error) {
    log.Error("data folder: cannot use " + dir.string() + ": " + error.message());
    return {};
  }
  return dir;
}

}  // namespace engine
