#pragma once
// The device's key-value store in one SQLite file. A write outside a batch is
// its own transaction, committed and synced (WAL, synchronous=FULL) before the
// call returns, so a value outlives a killed program or a power cut; a batch
// (KeyValueStore::Transaction) is one SQLite transaction with one sync.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/DataSync.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/SqliteDatabase.h"
#include "engine/StoreWriteProbe.h"

namespace engine {

class SqliteStore : public KeyValueStore {
 public:
  // Opens (or creates) the store file. A damaged file is kept aside under a new
  // name and a fresh store is made with every value that still read in it; an
  // intact file that cannot be written is read as it is (SaveProblem() says
  // why). nullptr (logged, with the reason in problem when given) when no file
  // can be used.
  static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file, Log& log,
                                           std::string* problem = nullptr);

  using KeyValueStore::GetInt;
  using KeyValueStore::GetString;
  // Whether any value is stored under the key.
  bool HasKey(std::string_view key) const override;
  // The integer under the key; nullopt when absent, not an integer or out of int range (logged).
  std::optional<int> GetInt(std::string_view key) const override;
  // The string under the key; nullopt when absent or not text (logged).
  std::optional<std::string> GetString(std::string_view key) const override;
  // Stores an integer (as INTEGER), replacing any value; failures are logged.
  void SetInt(std::string_view key, int value) override;
  // Stores a string (as TEXT), replacing any value; failures are logged.
  void SetString(std::string_view key, std::string_view value) override;
  // Removes the key if present; failures are logged.
  void DeleteKey(std::string_view key) override;
  // Why writes are not kept: the file or folder is read-only, or the last
  // write failed (the disk was full); empty again once a write goes through.
  std::string SaveProblem() const override;
  // The store's file.
  const std::filesystem::path& File() const { return file_; }

  // Told of every committed write (a batch's commit or a write of its own),
  // so that a folder that does not last is copied where it does; its problem
  // is the store's save problem. nullptr (the default) for a folder on a disk.
  // With a sync the file keeps a rollback journal instead of a write-ahead
  // log: the copies, taken between transactions, then find one whole file
  // (and a browser's memory has no shared memory for the log's index).
  void SetSync(DataSync* sync);

  // The connection, for other tables kept in the same file.
  SqliteDatabase& Database() { return db_; }

 protected:
  // BEGIN IMMEDIATE: the write lock is taken now, not at the batch's first write.
  bool BeginBatch() override;
  // COMMIT; a failed one is rolled back.
  bool CommitBatch() override;
  // ROLLBACK, unless SQLite has already ended the transaction.
  void RollbackBatch() override;
  // Writes to the store's log.
  void LogError(std::string_view text) const override { log_.Error(text); }

 private:
  struct Absent {};
  struct OtherType {};
  struct ReadError {};
  // A value whose check fails.
  struct Damaged {};
  // What a lookup found under a key.
  using Stored = std::variant<Absent, std::int64_t, std::string, OtherType, ReadError, Damaged>;
  // Whether nothing usable was found (absent, unreadable, damaged).
  static bool Unreadable(const Stored& stored);

  SqliteStore(SqliteDatabase db, std::filesystem::path file, std::string saveProblem, Log& log);
  // Compiles the cached statements; false when the file's schema does not fit.
  bool PrepareStatements();
  // Copies what reads of the damaged file into fresh (logged); lost says
  // whether anything was lost; whether the values came without checks.
  static bool Salvage(const std::filesystem::path& damaged, SqliteDatabase& fresh, bool& lost, Log& log);
  // Gives every value without a check its check: values of an older version, taken as they are.
  void FillMissingChecks();
  // Logs and notes every value whose check fails and, when the file can be
  // written, moves them to damaged_values; they read as absent either way.
  void SetAsideFailedValues();
  // Logs a damaged value once and notes it for the player.
  void ReportDamaged(std::string_view key) const;
  // Runs a compiled BEGIN or COMMIT (the SQL text when it could not be compiled) and resets it.
  bool RunControl(SqliteStatement& statement, const char* sql);
  // Looks the key up; the statement is reset before returning.
  Stored Fetch(std::string_view key) const;
  // Runs the upsert or delete if its binding succeeded, then resets it; logs a failure.
  void RunWrite(SqliteStatement& statement, bool bound, std::string_view key, const char* action);
  // Tells the sync, if any, that a write was committed.
  void Committed();
  // Keeps SaveProblem() up to date after a write reached the disk or failed to:
  // writes are not kept from a failure until one goes through again.
  void NoteWrite(bool written);

  SqliteDatabase db_;
  mutable SqliteStatement select_;
  SqliteStatement upsert_;
  SqliteStatement delete_;
  SqliteStatement begin_;
  SqliteStatement commit_;
  std::filesystem::path file_;
  // Whether the connection was opened read-only (writes can never succeed).
  bool readOnly_ = false;
  // Why the file could not be opened for writing; empty when it could.
  std::string openProblem_;
  // Why the latest write failed, until one goes through again.
  std::string writeProblem_;
  // Whether the table has checks (a read-only file of an older version has none).
  bool checked_ = false;
  // The file was found damaged at the opening and not all of it was read.
  bool damagedOnOpen_ = false;
  // Keys whose damage has been logged.
  mutable std::set<std::string, std::less<>> reportedDamage_;
  Log& log_;
  DataSync* sync_ = nullptr;
  // Numbers the write points for the kill tests; off unless asked for.
  StoreWriteProbe probe_;
};

// The store in <dataDir>/store.db, or an in-memory store (logged, and saying
// in SaveProblem() that nothing is saved) when no file can be used, so the
// game always runs. A sync, when given, is told of the file's commits.
std::unique_ptr<KeyValueStore> OpenStore(const std::filesystem::path& dataDir, Log& log, DataSync* sync = nullptr);

}  // namespace engine
