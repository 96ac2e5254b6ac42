#pragma once
// Pooled slots with generations, each linked into its owner's list, so that
// handles go stale safely and an owner can end all of its entries at once.
// Slots are reused; nothing is allocated once the pool has grown.

#include <cstdint>
#include <vector>

#include "engine/TimedOwner.h"

namespace engine {

template <class Payload, std::uint32_t TimedOwner::*Head>
class OwnedSlots {
 public:
  struct Slot {
    Payload payload{};
    TimedOwner* owner = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t prev = kNoSlot;
    std::uint32_t next = kNoSlot;
    bool used = false;
  };

  // Takes a free slot, links it to the owner's list and returns its index.
  std::uint32_t Allocate(TimedOwner& owner) {
    std::uint32_t index;
    if (free_.empty()) {
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    } else {
      index = free_.back();
      free_.pop_back();
    }
    Slot& s = slots_[index];
    s.used = true;
    s.owner = &owner;
    s.prev = kNoSlot;
    s.next = owner.*Head;
    if (s.next != kNoSlot) slots_[s.next].prev = index;
    owner.*Head = index;
    ++used_;
    return index;
  }

  // Unlinks the slot from its owner (if it still has one), bumps its generation and frees it.
  void Free(std::uint32_t index) {
    Unlink(index);
    Slot& s = slots_[index];
    s.used = false;
    s.payload = Payload{};
    ++s.generation;
    free_.push_back(index);
    --used_;
  }

  // Detaches the slot from its owner's list, e.g. when the owner is going away.
  void Unlink(std::uint32_t index) {
    Slot& s = slots_[index];
    if (!s.owner) return;
    if (s.prev != kNoSlot) slots_[s.prev].next = s.next;
    else s.owner->*Head = s.next;
    if (s.next != kNoSlot) slots_[s.next].prev = s.prev;
    s.owner = nullptr;
    s.prev = s.next = kNoSlot;
  }

  // Whether the index and generation still name a live slot.
  bool Live(std::uint32_t index, std::uint32_t generation) const {
    return index < slots_.size() && slots_[index].used && slots_[index].generation == generation;
  }

  // Indexes of the owner's slots (a copy, so the caller may free them while walking).
  template <class Fn>
  void ForEachOf(const TimedOwner& owner, Fn&& fn) {
    std::vector<std::uint32_t> indexes;
    for (auto i = owner.*Head; i != kNoSlot; i = slots_[i].next) indexes.push_back(i);
    for (auto i : indexes) fn(i);
  }

  Slot& operator[](std::uint32_t index) { return slots_[index]; }
  const Slot& operator[](std::uint32_t index) const { return slots_[index]; }
  std::size_t UsedCount() const { return used_; }
  std::uint32_t Capacity() const { return static_cast<std::uint32_t>(slots_.size()); }

 private:
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::size_t used_ = 0;
};

}  // namespace engine
