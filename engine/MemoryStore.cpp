/*
 * Holds integers and strings in one ordered map and can undo a batch of changes from notes of the
 * earlier values. A write or delete first checks for refusal, then notes the old value, then
 * touches the map, and a rollback plays the notes back. Reads go through Find and log an error
 * when the stored type is not the one asked for.
 */
#include "engine/MemoryStore.h"

#include "engine/StoreMessages.h"

namespace engine {

const MemoryStore::Value* MemoryStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void MemoryStore::Put(std::string_view key, Value value) {
  if (RefusesWrites()) {
    log_.Error(RefusedWriteMessage(key));
    return;
  }
  NoteBeforeChange(key);
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
}

bool MemoryStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::optional<int> MemoryStore::GetInt(std::string_view key) const {
  const Value* value = Find(key);
  if (!value) return std::nullopt;
  if (const int* number = std::get_if<int>(value)) return *number;
  log_.Error(WrongTypeMessage(key, "an integer"));
  return std::nullopt;
}

std::optional<std::string> MemoryStore::GetString(std::string_view key) const {
  const Value* value = Find(key);
  if (!value) return std::nullopt;
  if (const std::string* text = std::get_if<std::string>(value)) return *text;
  log_.Error(WrongTypeMessage(key, "a string"));
  return std::nullopt;
}

void MemoryStore::SetInt(std::string_view key, int value) { Put(key, value); }

void MemoryStore::SetString(std::string_view key, std::string_view value) {
  Put(key, std::string(value));
}

void MemoryStore::DeleteKey(std::string_view key) {
  if (RefusesWrites()) {
    log_.Error(RefusedWriteMessage(key));
    return;
  }
  NoteBeforeChange(key);
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void MemoryStore::NoteBeforeChange(std::string_view key) {
  // Only the first change of a key in a batch is noted: when a value goes 1, 2, 3, the note stays
  // 1, the value a rollback must restore.
  if (!beforeBatch_ || beforeBatch_->find(key) != beforeBatch_->end()) return;
  const Value* value = Find(key);
  // A key that did not exist is noted as nullopt, so the rollback erases it instead of writing a
  // value.
  beforeBatch_->emplace(std::string(key), value ? std::optional<Value>(*value) : std::nullopt);
}

bool MemoryStore::BeginBatch() {
  beforeBatch_.emplace();
  return true;
}

bool MemoryStore::CommitBatch() {
  beforeBatch_.reset();
  return true;
}

void MemoryStore::RollbackBatch() {
  if (beforeBatch_) {
    for (auto& [key, value] : *beforeBatch_) {
      if (value) values_.insert_or_assign(key, std::move(*value));
      else if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    }
  }
  beforeBatch_.reset();
}

}  // namespace engine
