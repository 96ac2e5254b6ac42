// The sliding window of the process's limits and its forgetting of idle subjects.

#include <gtest/gtest.h>

#include <thread>

#include "server/RateLimiter.h"

namespace server {
namespace {

RateLimiter MakeLimiter() {
  return RateLimiter({RateLimit{3, 10}, RateLimit{1, 60}, RateLimit{5, 1}, RateLimit{2, 5}, RateLimit{1, 60}});
}

TEST(RateLimiter, TheWindowSlidesWithTheOldestAdmittedRequest) {
  RateLimiter limiter = MakeLimiter();
  EXPECT_FALSE(limiter.Admit("7", RequestKind::StatisticUpdate, 0));
  EXPECT_FALSE(limiter.Admit("7", RequestKind::StatisticUpdate, 4000));
  EXPECT_FALSE(limiter.Admit("7", RequestKind::StatisticUpdate, 8000));
  EXPECT_EQ(limiter.Admit("7", RequestKind::StatisticUpdate, 8500), 2);
  // A refused request is not counted: at 10 s the first leaves and one more passes.
  EXPECT_FALSE(limiter.Admit("7", RequestKind::StatisticUpdate, 10000));
  EXPECT_EQ(limiter.Admit("7", RequestKind::StatisticUpdate, 10000), 4);
  EXPECT_EQ(limiter.Admit("7", RequestKind::StatisticUpdate, 13999), 1);
  EXPECT_FALSE(limiter.Admit("7", RequestKind::StatisticUpdate, 14000));
}

TEST(RateLimiter, AccountsIdleForAWholeWindowAreForgotten) {
  RateLimiter limiter = MakeLimiter();
  for (int account = 0; account < 1000; ++account) limiter.Admit(std::to_string(account), RequestKind::Read, 0);
  EXPECT_EQ(limiter.TrackedCount(), 1000u);
  limiter.Admit("5000", RequestKind::Read, 60'000);
  EXPECT_EQ(limiter.TrackedCount(), 1u);
}

// Needs threads of its own, which a build without them cannot start.
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
TEST(RateLimiter, AdmitsExactlyTheLimitFromManyThreads) {
  RateLimiter limiter({RateLimit{100, 60}, RateLimit{1, 60}, RateLimit{1, 60}, RateLimit{1, 60}, RateLimit{1, 60}});
  std::atomic<int> admitted = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i)
        if (!limiter.Admit("42", RequestKind::StatisticUpdate, 1000)) ++admitted;
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(admitted.load(), 100);
}
#endif

}  // namespace
}  // namespace server
