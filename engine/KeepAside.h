#pragma once
// Moving a bad file out of the way without losing it: the file keeps its bytes
// under a new, unused name beside the old one, so it can be looked at later.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"

namespace engine {

// Whether anything (a file, a folder, even a dangling link) has the name.
bool PathTaken(const std::filesystem::path& path);

// Renames file to "<file>.<label>-YYYYmmdd-HHMMSS" (plus "-N" when taken), and
// each existing companion "<file><suffix>" to "<new name><suffix>". Returns the
// new name, or nullopt (logged) when the file or a companion could not be moved.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file,
                                               std::string_view label,
                                               const std::vector<std::string>& companionSuffixes,
                                               Log& log);

}  // namespace engine
