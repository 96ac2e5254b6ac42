// Sessions kept in memory: answered only before their exact expiry and while
// fresh, never stale after a save raced a read, and never more than the bound.

#include <gtest/gtest.h>

#include <string>

#include "server/SessionCache.h"

namespace server {
namespace {

constexpr std::int64_t kRecheck = 60'000;

TEST(SessionCache, AnswersBeforeTheExpiryAndWhileFreshOnly) {
  struct Case {
    const char* token;
    std::int64_t now;
    std::optional<std::int64_t> expected;
  };
  // Each case reads a fresh copy, so one case's dropping an entry does not hide the next.
  const Case cases[] = {
      {"early", 0, 7},           {"early", 9'999, 7},           {"early", 10'000, std::nullopt},
      {"late", 59'999, 8},       {"late", kRecheck, std::nullopt}, {"unknown", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SessionCache copy(1'000, kRecheck);
    copy.Keep(copy.Ticket("early"), "early", 7, 10'000, 0);
    copy.Keep(copy.Ticket("late"), "late", 8, 1'000'000, 0);
    EXPECT_EQ(copy.Find(c.token, c.now), c.expected) << c.token << " at " << c.now;
  }
}

TEST(SessionCache, AnExpiredEntryIsDropped) {
  SessionCache cache(1'000, kRecheck);
  cache.Keep(cache.Ticket("early"), "early", 7, 10'000, 0);
  cache.Keep(cache.Ticket("late"), "late", 8, 1'000'000, 0);
  EXPECT_FALSE(cache.Find("early", 10'000));
  EXPECT_EQ(cache.Size(), 1u);
}

TEST(SessionCache, AForgottenSessionIsNotKeptByAReadThatStartedBefore) {
  SessionCache cache(1'000, kRecheck);
  cache.Keep(cache.Ticket("token"), "token", 7, 10'000, 0);
  // A lookup took its ticket and read the old row; then the session was saved again.
  const std::uint64_t ticket = cache.Ticket("token");
  cache.Forget("token");
  cache.Keep(ticket, "token", 7, 10'000, 0);
  EXPECT_FALSE(cache.Find("token", 0));
  // A read after the save keeps the new expiry.
  cache.Keep(cache.Ticket("token"), "token", 9, 50'000, 0);
  EXPECT_EQ(cache.Find("token", 20'000), 9);
}

TEST(SessionCache, HoldsNoMoreThanItsBound) {
  SessionCache cache(64, kRecheck);
  for (int i = 0; i < 10'000; ++i) {
    const std::string token = "token-" + std::to_string(i);
    cache.Keep(cache.Ticket(token), token, i, 1'000'000, 0);
  }
  EXPECT_LE(cache.Size(), 64u);
  // The last one kept is there.
  EXPECT_EQ(cache.Find("token-9999", 0), 9'999);
}

}  // namespace
}  // namespace server
