#pragma once
// The user's data folder, where the store and the device identifier live.

#include <filesystem>
#include <string>

#include "engine/Log.h"

namespace engine {

// The default folder for these environment values (null or empty when unset):
// $XDG_DATA_HOME/callbreak when that is an absolute path, else
// $HOME/.local/share/callbreak; empty when neither is usable.
std::filesystem::path DefaultDataDir(const char* xdgDataHome, const char* home);
// The folder to use, created if missing: overrideDir (from --data-dir) when not
// empty, else the default for this process's environment. Empty (logged) when
// there is none or it cannot be made, with the reason in problem when given
// ("/x is a link to /y, which does not exist"); callers then keep data in memory.
std::filesystem::path PrepareDataDir(const std::filesystem::path& overrideDir, Log& log, std::string* problem = nullptr);

}  // namespace engine
