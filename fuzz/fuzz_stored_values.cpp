// Stored values as damage or another program may leave them: the input is a
// list of rows (key, a value of any SQLite kind, and a check that is right,
// wrong or missing) put straight into the store's table, then read through
// the game's checked reads. Nothing crashes; a value whose check is not right
// (and any of a kind the game never writes) reads as absent; one whose check
// is right reads back exactly, when it is of the asked kind and in the asked
// range, and as absent otherwise.
//
// Each row: one byte of kind (value kind % 5: integer, text, real, blob,
// null; check kind / 5 % 3: right, wrong, missing), one byte of key length,
// the key, one byte of value length, the value's bytes (an integer is read
// from up to 8 of them, little-endian).

#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Log.h"
#include "engine/SqliteStore.h"
#include "engine/StoredValueCheck.h"
#include "fuzz/FuzzCheck.h"

namespace {

namespace fs = std::filesystem;

struct Row {
  int kind = 0;   // 0 integer, 1 text, 2 real, 3 blob, 4 null
  int check = 0;  // 0 right, 1 wrong, 2 missing
  std::string key;
  std::string bytes;
  std::int64_t integer = 0;
};

std::vector<Row> ReadRows(const std::uint8_t* data, std::size_t size) {
  std::vector<Row> rows;
  std::size_t at = 0;
  while (at + 2 <= size && rows.size() < 32) {
    Row row;
    row.kind = data[at] % 5;
    row.check = data[at] / 5 % 3;
    const std::size_t keyLength = data[at + 1];
    at += 2;
    if (at + keyLength + 1 > size) break;
    row.key.assign(reinterpret_cast<const char*>(data + at), keyLength);
    at += keyLength;
    const std::size_t valueLength = data[at++];
    if (at + valueLength > size) break;
    row.bytes.assign(reinterpret_cast<const char*>(data + at), valueLength);
    at += valueLength;
    for (std::size_t i = 0; i < 8 && i < row.bytes.size(); ++i)
      row.integer |= static_cast<std::int64_t>(static_cast<std::uint8_t>(row.bytes[i])) << (8 * i);
    rows.push_back(std::move(row));
  }
  return rows;
}

const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path made = fs::temp_directory_path() / ("callbreak-fuzz-values-" + std::to_string(::getpid()));
    fs::create_directories(made);
    return made;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::error_code error;
  fs::remove(Folder() / "store.db", error);
  fs::remove(Folder() / "store.db-wal", error);
  fs::remove(Folder() / "store.db-shm", error);
  engine::Log log;
  log.SetCapacity(0);
  auto store = engine::SqliteStore::Open(Folder() / "store.db", log);
  fuzz::Check(store != nullptr, "a fresh store opens");
  // The last row of a key is the one the table keeps.
  std::vector<Row> rows = ReadRows(data, size);
  sqlite3* db = store->Database().Handle();
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO key_values (key, value, checksum) VALUES (?1, ?2, ?3)", -1, &insert,
                     nullptr);
  for (const Row& row : rows) {
    sqlite3_bind_text(insert, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_TRANSIENT);
    std::int64_t right = 0;
    switch (row.kind) {
      case 0:
        sqlite3_bind_int64(insert, 2, row.integer);
        right = engine::StoredValueCheck(row.key, row.integer);
        break;
      case 1:
        sqlite3_bind_text(insert, 2, row.bytes.data(), static_cast<int>(row.bytes.size()), SQLITE_TRANSIENT);
        right = engine::StoredValueCheck(row.key, row.bytes);
        break;
      case 2: sqlite3_bind_double(insert, 2, static_cast<double>(row.integer) / 7); break;
      case 3: sqlite3_bind_blob(insert, 2, row.bytes.data(), static_cast<int>(row.bytes.size()), SQLITE_TRANSIENT); break;
      default: sqlite3_bind_null(insert, 2); break;
    }
    if (row.check == 0) sqlite3_bind_int64(insert, 3, right);
    else if (row.check == 1) sqlite3_bind_int64(insert, 3, right ^ 0x10);
    else sqlite3_bind_null(insert, 3);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    bool last = true;
    for (std::size_t j = i + 1; j < rows.size(); ++j) last = last && rows[j].key != row.key;
    if (!last) continue;
    const bool sound = row.check == 0 && (row.kind == 0 || row.kind == 1);
    const auto number = store->GetInt(row.key, {-1000, 1000});
    const auto text = store->GetString(row.key);
    const auto wide = store->GetInt64Text(row.key, -1'000'000, 1'000'000);
    if (!sound) {
      // Damage, or a kind the game never writes (it has no right check): absent, whatever was asked.
      fuzz::Check(!number && !text && !wide && !store->HasKey(row.key), "a value whose check fails reads as absent");
      continue;
    }
    if (row.kind == 0) {
      fuzz::Check(number == (row.integer >= -1000 && row.integer <= 1000 ? std::optional<int>(static_cast<int>(row.integer))
                                                                           : std::nullopt),
                  "a sound integer reads back exactly, within the range asked");
      fuzz::Check(!text, "an integer is no text");
    } else {
      fuzz::Check(text == row.bytes, "a sound text reads back exactly");
      fuzz::Check(!number, "a text is no integer");
      if (wide) {
        // Only a sign and digits (leading zeros read as the number they pad), within the range asked.
        const std::size_t digits = row.bytes.rfind('-', 0) == 0 ? 1 : 0;
        fuzz::Check(*wide >= -1'000'000 && *wide <= 1'000'000 && row.bytes.size() > digits &&
                        row.bytes.find_first_not_of("0123456789", digits) == std::string::npos &&
                        std::stoll(row.bytes) == *wide,
                    "a wide integer is read only from a decimal text, within the range asked");
      }
    }
  }
  return 0;
}
