#pragma once
// Counts of whole-number observations (microseconds, batch sizes) in fixed
// buckets, for /metrics: each Observe is a few relaxed atomic adds, safe
// from many threads at once.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace server {

// A histogram as read at one moment.
struct HistogramCounts {
  // The buckets' upper bounds, ascending (a last bucket above them is implied).
  std::vector<std::uint64_t> bounds;
  // Observations per bucket, one more than bounds (the last: above every bound).
  std::vector<std::uint64_t> counts;
  std::uint64_t sum = 0;

  // Adds another histogram's counts of the same bounds.
  void Add(const HistogramCounts& other);
  std::uint64_t Total() const;
};

class Histogram {
 public:
  // Upper bounds, ascending.
  explicit Histogram(std::vector<std::uint64_t> bounds);
  void Observe(std::uint64_t value);
  HistogramCounts Read() const;

 private:
  std::vector<std::uint64_t> bounds_;
  std::unique_ptr<std::atomic<std::uint64_t>[]> counts_;
  std::atomic<std::uint64_t> sum_{0};
};

// The bounds of a group commit's batch sizes: 1, 2, 4, … 1024.
std::vector<std::uint64_t> BatchSizeBounds();

}  // namespace server
