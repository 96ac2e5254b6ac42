#include "engine/DataDir.h"

#include <cstdlib>
#include <system_error>

#include "engine/FilePaths.h"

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

fs::path PrepareDataDir(const fs::path& overrideDir, Log& log, std::string* problem) {
  fs::path dir = overrideDir.empty()
                     ? DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                     : overrideDir;
  const auto refuse = [&](const std::string& why) {
    log.Error("data folder: " + why);
    if (problem) *problem = why;
    return fs::path();
  };
  if (dir.empty()) return refuse("neither XDG_DATA_HOME nor HOME is set to an absolute path");
  std::error_code error;
  // Absolute, so a later change of working folder cannot move it.
  dir = fs::absolute(dir, error);
  // A link to a folder that is gone would only say "File exists".
  if (const auto missing = MissingLinkTarget(dir))
    return refuse(dir.string() + " is a link to " + missing->string() + ", which does not exist");
  if (!error) fs::create_directories(dir, error);
  if (error) return refuse("cannot use " + dir.string() + ": " + error.message());
  if (const fs::file_type type = fs::status(dir, error).type(); type != fs::file_type::directory)
    return refuse("cannot use " + dir.string() + ": it is " + KindOfFile(type) + ", not a folder");
  return dir;
}

}  // namespace engine
