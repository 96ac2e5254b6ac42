#pragma once
// What the server counts for an operator, and its text in Prometheus's
// exposition format (GET /metrics on a listening address of its own):
// requests by route and status, their latency by route, open, refused and
// timed-out connections, the store's commit batch sizes, store failures and
// the rank index's memory. Counting a request is a few relaxed atomic adds.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/Histogram.h"
#include "server/HttpFront.h"
#include "server/ServerStore.h"

namespace server {

class ServerMetrics {
 public:
  // The API's routes as (method, path pattern), in the API's order of route numbers.
  explicit ServerMetrics(std::vector<std::pair<std::string, std::string>> routes);

  // An answer sent: the API's route number (-1: no route of the API, or
  // refused by the front before it), its status, the time from the end of
  // the request's headers to the answer written.
  void Request(int route, int status, std::chrono::microseconds took);

  // Read at every scrape; each may be empty.
  std::function<HttpFrontFigures()> front;
  std::function<StoreFigures()> store;
  std::function<std::int64_t()> storeFailures;

  // Every metric in Prometheus's text format (version 0.0.4).
  std::string Text() const;

 private:
  // Statuses 100 to 599 of one route.
  static constexpr int kLowestStatus = 100;
  static constexpr int kStatuses = 500;
  struct RouteCounts {
    RouteCounts();
    std::array<std::atomic<std::uint64_t>, kStatuses> byStatus;
    Histogram microseconds;
  };

  // Labels of the route number (-1 included) for the exposition.
  std::string Labels(std::size_t slot) const;

  std::vector<std::pair<std::string, std::string>> routes_;
  // Slot 0 for route -1, then one per route.
  std::vector<std::unique_ptr<RouteCounts>> counts_;
};

}  // namespace server
