/*
 * Keeps nested transactions as one batch over the storage hooks of an implementation, and adds
 * checked reads on top of its getters. A depth counter tells the outermost part from joined ones,
 * and one flag marks the whole batch as undone, whichever part caused it. When the outermost part
 * ends, the batch is committed if still whole, the waiting actions are run or dropped, and then a
 * failure is told.
 */
#include "engine/KeyValueStore.h"

#include <charconv>

#include "engine/StoreMessages.h"

namespace engine {

KeyValueStore::Transaction::~Transaction() {
  // Null after Commit or a move, so each part is ended once.
  if (store_) store_->End(false);
}

KeyValueStore::Transaction::Transaction(Transaction&& other) noexcept : store_(std::exchange(other.store_, nullptr)) {}

bool KeyValueStore::Transaction::Commit() {
  // Cleared before End, so the destructor does not end the part again; a second Commit returns
  // false.
  KeyValueStore* store = std::exchange(store_, nullptr);
  return store && store->End(true);
}

KeyValueStore::Transaction KeyValueStore::BeginTransaction() {
  // Depth rises even when the batch cannot start, so that every End has its match. Held writes
  // leave batchFailure_ empty: such a batch is refused without writeFailed being told.
  if (depth_++ == 0) {
    batchFailure_.clear();
    abandoned_ = false;
    if (WritesHeld()) {
      abandoned_ = true;
    } else if (!BeginBatch()) {
      abandoned_ = true;
      batchFailure_ = "the batch could not begin";
    }
  }
  return Transaction(*this);
}

bool KeyValueStore::End(bool commit) {
  // Must come before the depth drops, because AbandonBatch ignores calls at depth 0.
  if (!commit) AbandonBatch(depth_ == 1 ? "it ended without a commit" : "a part of it ended without a commit");
  // An inner part only says whether the batch is still whole; the outermost writes it.
  if (--depth_ > 0) return !abandoned_;
  bool committed = false;
  if (!abandoned_) {
    committed = CommitBatch();
    if (!committed) batchFailure_ = "the batch could not be committed";
  }
  // Depth and flag are back at rest before actions or listeners run, so these can open a fresh
  // batch.
  abandoned_ = false;
  Settle(committed);
  // The reason is taken out first, as a listener that begins a batch clears the member.
  if (!batchFailure_.empty()) TellFailure(std::exchange(batchFailure_, std::string()));
  return committed;
}

void KeyValueStore::WriteFailed(const std::string& why) {
  if (depth_ == 0) {
    TellFailure(why);
    return;
  }
  // The first reason is kept and told once by End, however many writes fail after it.
  if (batchFailure_.empty()) batchFailure_ = why;
  AbandonBatch(why);
}

void KeyValueStore::TellFailure(const std::string& why) {
  ++failedWrites_;
  writeFailed.Emit(why);
}

void KeyValueStore::HoldWrites(std::string why) {
  // An empty reason would mean that writes are not held, hence the substitute text.
  heldBecause_ = why.empty() ? "writes are held" : std::move(why);
  AbandonBatch("writes are held: " + heldBecause_);
}

void KeyValueStore::AbandonBatch(std::string_view why) {
  // A batch is rolled back and logged at most once, even if several parts give it up.
  if (depth_ == 0 || abandoned_) return;
  abandoned_ = true;
  RollbackBatch();
  LogError("store: a batch of writes was undone (" + std::string(why) + "); none of it is saved");
}

std::string KeyValueStore::RefusedWriteMessage(std::string_view key) const {
  if (WritesHeld()) return "store: not saving key '" + std::string(key) + "': writes are held (" + heldBecause_ + ")";
  return "store: not saving key '" + std::string(key) + "': its batch of writes was undone";
}

void KeyValueStore::Settle(bool committed) {
  // Taken out first: an action may open a batch of its own, or add actions.
  std::vector<std::function<void()>> actions = std::move(afterCommit_);
  afterCommit_.clear();
  if (!committed) {
    if (!actions.empty())
      LogError("store: " + std::to_string(actions.size()) + " step(s) waiting for an undone batch of writes are dropped");
    return;
  }
  for (auto& action : actions) action();
}

// In a batch already undone the action is still queued, and Settle drops it at the end.
void KeyValueStore::AfterCommit(std::function<void()> action) {
  if (depth_ == 0) {
    action();
    return;
  }
  afterCommit_.push_back(std::move(action));
}

// Inside an open batch this only joins it, so a failure here undoes the outer batch as well.
void KeyValueStore::SetInts(std::span<const std::pair<std::string_view, int>> values) {
  auto batch = BeginTransaction();
  for (const auto& [key, value] : values) SetInt(key, value);
  batch.Commit();
}

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
  return GetInt(key).value_or(fallback);
}

std::optional<int> KeyValueStore::GetInt(std::string_view key, IntRange range) const {
  const std::optional<int> value = GetInt(key);
  // Both bounds are allowed values; an absent one passes through without a log line from here.
  if (!value || (*value >= range.min && *value <= range.max)) return value;
  LogError(OutOfRangeMessage(key, range.min, range.max));
  return std::nullopt;
}

int KeyValueStore::GetInt(std::string_view key, IntRange range, int fallback) const {
  return GetInt(key, range).value_or(fallback);
}

std::optional<std::int64_t> KeyValueStore::GetInt64Text(std::string_view key, std::int64_t min,
                                                        std::int64_t max) const {
  const std::optional<std::string> text = GetString(key);
  if (!text) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The whole text must be the number: "42" passes, while "42x", an empty text or a number too
  // large for 64 bits is logged and refused.
  if (error == std::errc() && end == text->data() + text->size() && value >= min && value <= max) return value;
  LogError(OutOfRangeMessage(key, min, max));
  return std::nullopt;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
  std::optional<std::string> value = GetString(key);
  return value ? std::move(*value) : std::string(fallback);
}

}  // namespace engine
