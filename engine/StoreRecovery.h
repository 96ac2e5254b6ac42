#pragma once
// Opening an SQLite file that holds the game's data so that damage costs no
// more than it must. A damaged file (a failed check, not a database, empty) is
// kept aside and replaced by a fresh one; an intact file that cannot be
// written (a read-only file or folder, a full disk, another program's lock) is
// opened read-only and left exactly as it is.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/SqliteDatabase.h"

namespace engine {

// An SQLite file as far as it could be opened.
struct CheckedDatabase {
  // The connection: read-write, read-only, or closed when the file cannot be used at all.
  SqliteDatabase db;
  // Why writes will not be kept ("the file is read-only", ...); empty when the connection can write.
  std::string saveProblem;
  // Where the damaged file now lies, when it was found damaged and replaced.
  std::optional<std::filesystem::path> keptAside;
};

// Opens the file (made when missing) in WAL mode with synchronous=FULL and
// checks every page; a damaged file is replaced (see ReplaceDamaged). label
// starts each log line ("store", "analytics").
CheckedDatabase OpenCheckedDatabase(const std::filesystem::path& file, std::string_view label, Log& log);

// Closes damaged without a checkpoint (that would fold its WAL into it), keeps
// the file and its companions aside under a new name (logged with why) and
// opens a fresh file in its place. The connection is closed, and saveProblem
// says why, when the file cannot be moved or replaced.
CheckedDatabase ReplaceDamaged(const std::filesystem::path& file, std::string_view label, const std::string& why,
                               SqliteDatabase damaged, Log& log);

}  // namespace engine
