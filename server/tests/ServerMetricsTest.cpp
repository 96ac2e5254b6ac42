// The text /metrics answers: Prometheus's exposition of the counts by route
// and status, the latency histograms and the store's and front's figures.

#include <gtest/gtest.h>

#include "server/ServerMetrics.h"

namespace server {
namespace {

// Whether the exposition holds the line.
bool HasLine(const std::string& text, const std::string& line) {
  // Matches a whole line, so a count of 2 is not found inside a count of 20. The first line of the
  // text has no newline before it, which the prefix test on the right covers.
  return text.find("\n" + line + "\n") != std::string::npos || text.rfind(line + "\n", 0) == 0;
}

// Feeds known requests and figures in and looks for finished lines of the text. Buckets are
// cumulative: 80 µs falls under le 0.0001 and 3000 µs only under le 0.005, so 0.0025 still shows 1
// and 0.005 shows 2. The sum is 3080 µs, written in seconds as 0.00308.
TEST(ServerMetrics, CountsAndHistogramsInTheExpositionFormat) {
  // Request takes a position in this list, so the order here decides which route the numbers 0 and
  // 1 below count for.
  ServerMetrics metrics({{"GET", "/v1/time"}, {"POST", "/v1/functions/*"}});
  metrics.Request(0, 200, std::chrono::microseconds(80));
  metrics.Request(0, 200, std::chrono::microseconds(3'000));
  metrics.Request(1, 409, std::chrono::microseconds(600));
  // A request that matched no route is given as -1 and is counted under the route "other" with an
  // empty method.
  metrics.Request(-1, 431, std::chrono::microseconds(0));
  metrics.Request(7, 404, std::chrono::microseconds(10));  // a number past the routes counts as none of them
  Histogram batches(BatchSizeBounds());
  // The sizes add up to 45. Two are at most 1, three at most 4 and all four at most 64, which
  // gives the bucket counts 2, 3 and 4 below.
  for (const std::uint64_t size : {1u, 1u, 3u, 40u}) batches.Observe(size);
  // The callback holds batches by reference, so the text has to be asked for while batches is
  // alive.
  metrics.store = [&] { return StoreFigures{batches.Read(), 123456}; };
  metrics.front = [] { return HttpFrontFigures{17, 2, 5}; };
  metrics.storeFailures = [] { return std::int64_t{4}; };
  const std::string text = metrics.Text();

  for (const char* line : {
           "# TYPE callbreak_http_requests_total counter",
           "callbreak_http_requests_total{method=\"GET\",route=\"/v1/time\",status=\"200\"} 2",
           "callbreak_http_requests_total{method=\"POST\",route=\"/v1/functions/*\",status=\"409\"} 1",
           "callbreak_http_requests_total{method=\"\",route=\"other\",status=\"431\"} 1",
           "callbreak_http_requests_total{method=\"\",route=\"other\",status=\"404\"} 1",
           "# TYPE callbreak_http_request_duration_seconds histogram",
           "callbreak_http_request_duration_seconds_bucket{method=\"GET\",route=\"/v1/time\",le=\"0.0001\"} 1",
           "callbreak_http_request_duration_seconds_bucket{method=\"GET\",route=\"/v1/time\",le=\"0.0025\"} 1",
           "callbreak_http_request_duration_seconds_bucket{method=\"GET\",route=\"/v1/time\",le=\"0.005\"} 2",
           "callbreak_http_request_duration_seconds_bucket{method=\"GET\",route=\"/v1/time\",le=\"+Inf\"} 2",
           "callbreak_http_request_duration_seconds_sum{method=\"GET\",route=\"/v1/time\"} 0.00308",
           "callbreak_http_request_duration_seconds_count{method=\"GET\",route=\"/v1/time\"} 2",
           "callbreak_http_open_connections 17",
           "callbreak_http_refused_connections_total 2",
           "callbreak_http_timed_out_connections_total 5",
           "callbreak_store_commit_batch_size_bucket{le=\"1\"} 2",
           "callbreak_store_commit_batch_size_bucket{le=\"4\"} 3",
           "callbreak_store_commit_batch_size_bucket{le=\"64\"} 4",
           "callbreak_store_commit_batch_size_bucket{le=\"+Inf\"} 4",
           "callbreak_store_commit_batch_size_sum 45",
           "callbreak_store_commit_batch_size_count 4",
           "callbreak_rank_index_bytes 123456",
           "callbreak_store_errors_total 4",
       })
    EXPECT_TRUE(HasLine(text, line)) << line << "\nin:\n" << text;
  EXPECT_EQ(text.find("status=\"500\""), std::string::npos) << "statuses never answered are left out";
  // The exposition format wants a line feed after its last line too, and HasLine finds that line
  // only with it.
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace server
