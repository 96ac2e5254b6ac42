#pragma once
// Copying what still reads of a damaged SQLite file into a fresh one, so that
// damage costs the rows on the damaged pages and no more: each table is read
// in the order of its primary key until a damaged page stops the scan, then
// from the end back down to meet it, and only the rows between the two are
// lost. A damaged header or a cut-off file, which SQLite would not open at
// all, is read through an in-memory copy with a sound header. The damaged
// file is only read, and stays as it was found.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "engine/SqliteDatabase.h"

namespace engine {

// What a salvage found.
struct SalvageResult {
  // Rows copied, over all tables.
  int kept = 0;
  // Whether every row of every table was read; false when rows were lost (or
  // a whole table: one the damaged file no longer shows).
  bool complete = true;
  // Columns of the fresh tables that the damaged tables do not have
  // ("key_values.checksum"): a file of an older version; those are left NULL.
  std::vector<std::string> missingColumns;
};

// Copies every row that still reads of each of the tables from damaged into
// the same table of fresh (which must hold them), in one transaction; a row
// whose key fresh holds already is left as fresh has it. Logs, each line
// starting with label, what was kept and lost: counts, and for keyTable the
// names of the keys (its first key column), never values.
SalvageResult SalvageRows(const std::filesystem::path& damaged, SqliteDatabase& fresh,
                          const std::vector<std::string>& tables, std::string_view label, Log& log,
                          std::string_view keyTable = {});

}  // namespace engine
