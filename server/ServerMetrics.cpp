/*
 * Counts the API's answers by route, status and latency, and writes them as Prometheus text
 * together with figures fetched from callbacks. Request may run on many threads at once: the slots
 * are made in the constructor and never added to later, so it needs no lock, just atomic adds.
 * Text reads the same counters while they grow, so one scrape is not a snapshot of a single
 * moment. The callbacks front, store and storeFailures are plain members without a lock, so set
 * them before another thread can call Text.
 */
#include "server/ServerMetrics.h"

#include <algorithm>
#include <cstdio>

namespace server {
namespace {

// Latency buckets in microseconds, from 100 us to 10 s.
std::vector<std::uint64_t> LatencyBounds() {
  // The bounds must ascend, because HistogramSamples adds the counts up in this order to get
  // cumulative buckets.
  return {100, 250, 500, 1'000, 2'500, 5'000, 10'000, 25'000, 50'000, 100'000, 250'000, 500'000, 1'000'000,
          2'500'000, 5'000'000, 10'000'000};
}

// A label value with Prometheus's escapes.
std::string Escaped(const std::string& value) {
  std::string escaped;
  for (const char c : value) {
    // A backslash or quote gets a backslash before it and is then appended itself below, so a"b
    // becomes a\"b.
    if (c == '\\' || c == '"') escaped += '\\';
    // A raw line break would end the sample's line, so it is replaced by the two characters \n and
    // not appended.
    if (c == '\n') {
      escaped += "\\n";
      continue;
    }
    escaped += c;
  }
  return escaped;
}

// Keeps six significant digits: 2'500 becomes "0.0025", and a sum of 1'234'567'890 becomes
// "1234.57".
std::string Seconds(std::uint64_t microseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(microseconds) / 1e6);
  return text;
}

// Text calls this once per metric, before the metric's samples. The help goes out unescaped, so it
// must hold no line break or backslash.
void Heading(std::string& out, const char* name, const char* type, const char* help) {
  out += "# HELP ";
  out += name;
  out += ' ';
  out += help;
  out += "\n# TYPE ";
  out += name;
  out += ' ';
  out += type;
  out += '\n';
}

// The labels arrive joined and escaped, without braces; with none, the braces are left out too.
void Sample(std::string& out, const std::string& name, const std::string& labels, const std::string& value) {
  out += name;
  if (!labels.empty()) out += '{' + labels + '}';
  out += ' ';
  out += value;
  out += '\n';
}

// The histogram's cumulative buckets, sum and count; bounds shown by show.
void HistogramSamples(std::string& out, const std::string& name, const std::string& labels,
                      const HistogramCounts& counts, const std::function<std::string(std::uint64_t)>& show,
                      const std::string& sum) {
  // The le label follows the route's labels, so a comma is needed only when there are some.
  const std::string prefix = labels.empty() ? "" : labels + ",";
  std::uint64_t cumulative = 0;
  for (std::size_t i = 0; i < counts.counts.size(); ++i) {
    // Each bucket includes all smaller ones: counts 2, 3, 1 with two bounds are written as 2, 5,
    // 6.
    cumulative += counts.counts[i];
    // The count past the last bound holds what exceeded every bound and is labelled +Inf.
    const std::string bound = i < counts.bounds.size() ? show(counts.bounds[i]) : "+Inf";
    Sample(out, name + "_bucket", prefix + "le=\"" + bound + "\"", std::to_string(cumulative));
  }
  Sample(out, name + "_sum", labels, sum);
  // Taken from the same running total as the +Inf bucket, so the two always agree.
  Sample(out, name + "_count", labels, std::to_string(cumulative));
}

}  // namespace

ServerMetrics::RouteCounts::RouteCounts() : microseconds(LatencyBounds()) {
  // Relaxed order is enough, since no other thread can reach the object yet.
  for (auto& count : byStatus) count.store(0, std::memory_order_relaxed);
}

ServerMetrics::ServerMetrics(std::vector<std::pair<std::string, std::string>> routes) : routes_(std::move(routes)) {
  // The <= makes one slot more than there are routes: three routes give slots 0 to 3. Each slot is
  // held by pointer because atomics cannot be moved when the vector grows.
  for (std::size_t i = 0; i <= routes_.size(); ++i) counts_.push_back(std::make_unique<RouteCounts>());
}

void ServerMetrics::Request(int route, int status, std::chrono::microseconds took) {
  // Route 0 goes to slot 1, route 1 to slot 2; a negative or too large number falls into slot 0
  // instead of reading past the end.
  const std::size_t slot = route >= 0 && static_cast<std::size_t>(route) < routes_.size() ? route + 1 : 0;
  RouteCounts& counts = *counts_[slot];
  // A status outside 100 to 599 has no counter and is skipped here, but its latency is still
  // observed below.
  if (status >= kLowestStatus && status < kLowestStatus + kStatuses)
    counts.byStatus[static_cast<std::size_t>(status - kLowestStatus)].fetch_add(1, std::memory_order_relaxed);
  // A negative duration would wrap to a huge number in the unsigned cast, so it counts as 0.
  counts.microseconds.Observe(static_cast<std::uint64_t>(std::max<std::int64_t>(0, took.count())));
}

// Undoes the shift made in Request: slot 1 names routes_[0]. The text has no braces, so that
// callers can append status or le.
std::string ServerMetrics::Labels(std::size_t slot) const {
  if (slot == 0) return "method=\"\",route=\"other\"";
  const auto& [method, pattern] = routes_[slot - 1];
  return "method=\"" + Escaped(method) + "\",route=\"" + Escaped(pattern) + "\"";
}

std::string ServerMetrics::Text() const {
  std::string out;
  Heading(out, "callbreak_http_requests_total", "counter", "Answers sent, by the API's route and status.");
  for (std::size_t slot = 0; slot < counts_.size(); ++slot) {
    for (int i = 0; i < kStatuses; ++i) {
      const std::uint64_t count = counts_[slot]->byStatus[static_cast<std::size_t>(i)].load(std::memory_order_relaxed);
      // A status shows up only after its first answer; otherwise each slot would write 500 lines.
      if (count == 0) continue;
      Sample(out, "callbreak_http_requests_total", Labels(slot) + ",status=\"" + std::to_string(kLowestStatus + i) + "\"",
             std::to_string(count));
    }
  }
  Heading(out, "callbreak_http_request_duration_seconds", "histogram",
          "Time from a request's headers to its answer written, by the API's route.");
  for (std::size_t slot = 0; slot < counts_.size(); ++slot) {
    // Buckets, sum and total are all written from this one reading, however many requests finish
    // meanwhile.
    const HistogramCounts counts = counts_[slot]->microseconds.Read();
    if (counts.Total() == 0) continue;
    HistogramSamples(out, "callbreak_http_request_duration_seconds", Labels(slot), counts, Seconds, Seconds(counts.sum));
  }
  if (front) {
    // Called once, so that the three connection metrics come from the same reading.
    const HttpFrontFigures figures = front();
    Heading(out, "callbreak_http_open_connections", "gauge", "Client connections open now.");
    Sample(out, "callbreak_http_open_connections", "", std::to_string(figures.openConnections));
    Heading(out, "callbreak_http_refused_connections_total", "counter",
            "Connections answered 503 because the connection cap was reached.");
    Sample(out, "callbreak_http_refused_connections_total", "", std::to_string(figures.refusedConnections));
    Heading(out, "callbreak_http_timed_out_connections_total", "counter", "Connections closed for passing a deadline.");
    Sample(out, "callbreak_http_timed_out_connections_total", "", std::to_string(figures.timedOutConnections));
  }
  if (store) {
    const StoreFigures figures = store();
    // Without any counts HistogramSamples would write a sum and a count but no +Inf bucket, so the
    // whole histogram is left out. The rank index gauge is written either way.
    if (!figures.commitBatches.counts.empty()) {
      Heading(out, "callbreak_store_commit_batch_size", "histogram", "Writes committed together in one transaction.");
      HistogramSamples(
          out, "callbreak_store_commit_batch_size", "", figures.commitBatches,
          [](std::uint64_t bound) { return std::to_string(bound); }, std::to_string(figures.commitBatches.sum));
    }
    Heading(out, "callbreak_rank_index_bytes", "gauge", "Memory of the in-process rank index, estimated.");
    Sample(out, "callbreak_rank_index_bytes", "", std::to_string(figures.rankIndexBytes));
  }
  if (storeFailures) {
    Heading(out, "callbreak_store_errors_total", "counter", "Requests that failed because the store did (answered 503).");
    Sample(out, "callbreak_store_errors_total", "", std::to_string(storeFailures()));
  }
  return out;
}

}  // namespace server
