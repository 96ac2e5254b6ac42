// Identical reads sharing queries: never an answer older than the call.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "server/SharedReads.h"

namespace server {
namespace {

std::vector<BoardEntry> Answer(std::int64_t value) {
  BoardEntry entry;
  entry.value = value;
  return {entry};
}

TEST(SharedReads, ACallDuringARunningQueryTakesALaterOne) {
  SharedReads reads;
  std::promise<void> firstStarted;
  std::promise<void> releaseFirst;
  std::shared_future<void> released = releaseFirst.get_future().share();
  std::future<std::vector<BoardEntry>> first = std::async(std::launch::async, [&] {
    return reads.Read("page", [&] {
      firstStarted.set_value();
      released.wait();
      return Answer(1);
    });
  });
  firstStarted.get_future().wait();
  // Began while the first query runs: that query may not hold this call's writes.
  std::future<std::vector<BoardEntry>> second =
      std::async(std::launch::async, [&] { return reads.Read("page", [] { return Answer(2); }); });
  // Gives the second call time to queue behind the first (its answer is 2 either way).
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  releaseFirst.set_value();
  EXPECT_EQ(first.get().at(0).value, 1);
  EXPECT_EQ(second.get().at(0).value, 2);
  // Another key is a read of its own.
  EXPECT_EQ(reads.Read("other", [] { return Answer(3); }).at(0).value, 3);
}

TEST(SharedReads, AFailedQueryFailsItsCallAndTheNextCallRunsAgain) {
  SharedReads reads;
  EXPECT_THROW(reads.Read("page", []() -> std::vector<BoardEntry> { throw StoreError("lost"); }), StoreError);
  EXPECT_EQ(reads.Read("page", [] { return Answer(4); }).at(0).value, 4);
}

}  // namespace
}  // namespace server
