#pragma once
// The per-device key-value store: integers and strings under string keys.
// Reading a key with the other type's getter gives "absent" (and a log line
// naming the key), so a damaged or renamed setting never crashes the game.
//
// Writes that belong together (one game event) go into a transaction:
//
//   auto batch = store.BeginTransaction();
//   store.SetInt(...); store.DeleteKey(...);
//   batch.Commit();
//
// Until the outermost transaction commits, nothing of it is on disk; reads
// see its own writes. A transaction begun inside another joins it: only the
// outermost commit writes, once, with one sync. A transaction that ends
// without Commit() (an early return) is rolled back, and because a joined
// part cannot be undone alone, so is the whole batch it joined. A write that
// fails inside a batch undoes the batch at once and the batch's later writes
// are refused, so the store never holds half of an event.
//
// A write that fails (a batch that does not reach the disk, or a write of its
// own) is told to writeFailed: the event it belonged to did not happen. Its
// listener may hold every later write until what runs in memory has been put
// back to what the store holds (HoldWrites, ResumeWrites).

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Signal.h"

namespace engine {

// The values a stored integer can sanely have; anything else is damage.
struct IntRange {
  int min;
  int max;
};
// Every int: for a value that has no bound of its own (a balance may go below zero).
inline constexpr IntRange kAnyInt{INT_MIN, INT_MAX};

class KeyValueStore {
 public:
  // One part of a batch of writes; see the note at the top of this file.
  class Transaction {
   public:
    ~Transaction();
    Transaction(Transaction&& other) noexcept;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    Transaction& operator=(Transaction&&) = delete;
    // Ends this part. The outermost part writes the batch to disk; false when
    // the batch did not reach the disk (logged by the store) and nothing of it
    // stays. An inner part writes nothing yet and says whether the batch is still whole.
    bool Commit();

   private:
    friend class KeyValueStore;
    explicit Transaction(KeyValueStore& store) : store_(&store) {}
    // The store, or null once this part has ended.
    KeyValueStore* store_;
  };

  virtual ~KeyValueStore() = default;

  // Whether any value (of either type) is stored under the key.
  virtual bool HasKey(std::string_view key) const = 0;
  // The integer under the key; nullopt when absent or of another type (logged).
  virtual std::optional<int> GetInt(std::string_view key) const = 0;
  // The string under the key; nullopt when absent or of another type (logged).
  virtual std::optional<std::string> GetString(std::string_view key) const = 0;
  // Stores an integer, replacing a value of either type.
  virtual void SetInt(std::string_view key, int value) = 0;
  // Stores a string, replacing a value of either type.
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  // Removes the key; a no-op when absent.
  virtual void DeleteKey(std::string_view key) = 0;
  // Stores several integers together: all of them or, on a failure, none.
  virtual void SetInts(std::span<const std::pair<std::string_view, int>> values);

  // Starts a transaction, or joins the one that is open.
  [[nodiscard]] Transaction BeginTransaction();
  // Whether a transaction is open.
  bool InTransaction() const { return depth_ > 0; }
  // Runs the action once the open batch is on disk (at once when none is
  // open), for what must follow the stored state, such as a request that
  // reports it. Dropped, with a log line, when the batch is undone.
  void AfterCommit(std::function<void()> action);

  // Told of every failed write, with why: the event it belonged to did not
  // happen. A batch is told once, when it ends.
  Signal<std::string> writeFailed;
  // Failed writes since the store was made.
  long long FailedWrites() const { return failedWrites_; }
  // Refuses every write (each logged, and the batches they belong to undone)
  // until ResumeWrites, for why.
  void HoldWrites(std::string why);
  void ResumeWrites() { heldBecause_.clear(); }
  bool WritesHeld() const { return !heldBecause_.empty(); }

  // What damage on the disk cost the stored values since the last call (a
  // damaged file salvaged in part, a value whose check failed), once, so that
  // the player is told one time; empty when nothing was lost.
  std::string TakeDamageNotice() { return std::exchange(damageNotice_, std::string()); }

  // Why writes are not being kept right now (a read-only file or folder, a
  // full disk, no usable file); empty while every write is saved.
  virtual std::string SaveProblem() const { return {}; }
  // Whether writes are being kept.
  bool CanSave() const { return SaveProblem().empty(); }

  // The integer under the key, or fallback when there is none.
  int GetInt(std::string_view key, int fallback) const;
  // The one checked read of a stored integer: the value under the key when it
  // lies in range; nullopt when absent, of another type or outside it (logged,
  // as damage of that value). The game reads every stored integer this way.
  std::optional<int> GetInt(std::string_view key, IntRange range) const;
  // The same, with fallback for a value that is absent or refused.
  int GetInt(std::string_view key, IntRange range, int fallback) const;
  // An integer wider than an int, kept as decimal text, read the same way: in
  // [min, max], or nullopt (logged unless absent).
  std::optional<std::int64_t> GetInt64Text(std::string_view key, std::int64_t min, std::int64_t max) const;
  // The string under the key, or fallback when there is none.
  std::string GetString(std::string_view key, std::string_view fallback) const;

 protected:
  // Starts the outermost transaction; false (logged) when it cannot start.
  virtual bool BeginBatch() { return true; }
  // Commits the outermost transaction; false (logged) when it did not reach
  // the disk, in which case the implementation has undone it.
  virtual bool CommitBatch() { return true; }
  // Undoes every write since BeginBatch.
  virtual void RollbackBatch() {}
  // Logs a store problem (the implementation's log).
  virtual void LogError(std::string_view text) const = 0;

  // For implementations: a write failed (logged by them). In a batch, the
  // batch is undone now, its remaining writes are refused, and writeFailed
  // hears of it when it ends; outside one, writeFailed hears of it at once.
  void WriteFailed(const std::string& why);
  // Whether a write must be refused now: its batch was undone, or writes are held.
  bool RefusesWrites() const { return (depth_ > 0 && abandoned_) || WritesHeld(); }
  // The log line for a refused write of the key.
  std::string RefusedWriteMessage(std::string_view key) const;
  // For implementations: damage was found (logged by them); what, for the player's notice.
  void NoteDamage(const std::string& what) const {
    damageNotice_ += (damageNotice_.empty() ? "" : "; ") + what;
  }

 private:
  // Ends one part of the batch; the outermost commits (if asked and possible) or rolls back.
  bool End(bool commit);
  // Undoes the open batch (once) and refuses its later writes.
  void AbandonBatch(std::string_view why);
  // Counts a failed write and tells writeFailed.
  void TellFailure(const std::string& why);
  // Runs (after a commit) or drops (after a rollback) the actions waiting for the batch.
  void Settle(bool committed);

  // Nesting depth of open transactions.
  int depth_ = 0;
  // The open batch was undone (a failed write, a failed start, a part left uncommitted).
  bool abandoned_ = false;
  // Why the open batch failed to be written; empty when it did not (or was left uncommitted on purpose).
  std::string batchFailure_;
  long long failedWrites_ = 0;
  // Why writes are held; empty while they are not.
  std::string heldBecause_;
  // The damage not yet told (found by reads, hence mutable).
  mutable std::string damageNotice_;
  // Actions to run once the open batch is on disk.
  std::vector<std::function<void()>> afterCommit_;
};

}  // namespace engine
