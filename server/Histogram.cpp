/*
 * Sorts values into buckets by binary search and counts them in atomics, which Read copies into
 * plain counts that Add can merge.
 */
#include "server/Histogram.h"

#include <algorithm>

namespace server {

void HistogramCounts::Add(const HistogramCounts& other) {
  // A default-made total takes over the other's bounds, so a sum can start from nothing.
  if (counts.empty()) {
    *this = other;
    return;
  }
  for (std::size_t i = 0; i < counts.size() && i < other.counts.size(); ++i) counts[i] += other.counts[i];
  sum += other.sum;
}

std::uint64_t HistogramCounts::Total() const {
  std::uint64_t total = 0;
  for (const std::uint64_t count : counts) total += count;
  return total;
}

// The array's size reads bounds_, which must therefore stay declared before counts_.
Histogram::Histogram(std::vector<std::uint64_t> bounds)
    : bounds_(std::move(bounds)), counts_(new std::atomic<std::uint64_t>[bounds_.size() + 1]) {
  for (std::size_t i = 0; i <= bounds_.size(); ++i) counts_[i].store(0, std::memory_order_relaxed);
}

void Histogram::Observe(std::uint64_t value) {
  // Bounds are inclusive: with 1, 2, 4 the value 2 lands in bucket 1, 3 in bucket 2 and 5 in
  // bucket 3, the last.
  const auto bucket = static_cast<std::size_t>(std::lower_bound(bounds_.begin(), bounds_.end(), value) - bounds_.begin());
  counts_[bucket].fetch_add(1, std::memory_order_relaxed);
  sum_.fetch_add(value, std::memory_order_relaxed);
}

HistogramCounts Histogram::Read() const {
  HistogramCounts read;
  read.bounds = bounds_;
  // Each counter is loaded separately, so a concurrent Observe may show in a bucket but not yet in
  // sum.
  for (std::size_t i = 0; i <= bounds_.size(); ++i) read.counts.push_back(counts_[i].load(std::memory_order_relaxed));
  read.sum = sum_.load(std::memory_order_relaxed);
  return read;
}

std::vector<std::uint64_t> BatchSizeBounds() {
  std::vector<std::uint64_t> bounds;
  for (std::uint64_t size = 1; size <= 1024; size *= 2) bounds.push_back(size);
  return bounds;
}

}  // namespace server
