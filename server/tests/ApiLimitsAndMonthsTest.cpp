// Per-account limits on the fake clock, and boards that turn with the UTC month.

#include <limits>

#include "server/tests/ApiTestSupport.h"
#include "server/tests/NumberedText.h"

namespace server::testing {
namespace {

using nlohmann::json;

// Moves the fixture's clock by hand to check how many requests an account or address may make and
// which month's board an amount lands on. The limits count over a sliding window: a test fills it,
// checks the refusal, then moves now_ on until earlier requests have dropped out. The month is
// taken from the clock at the time of the request, so the board tests set now_ to either side of a
// month's end and read both the answers and store_.boards.
TEST_F(ApiTest, TheThirtyFirstStatisticUpdateWithinTwoMinutesWaits) {
  const std::string token = Login("device-0123456789abcdef");
  const std::string other = Login("device-fedcba9876543210");
  for (int i = 0; i < 30; ++i) {
    ASSERT_EQ(AddAmount(token, 1, Numbered("r", i)).status, 200) << i;
    now_ += 1000;
  }
  // 30 s have passed since the first update: 90 s more until it leaves the window.
  const auto before = store_.State();
  const ApiResponse refused = AddAmount(token, 1, "r30");
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(ErrorOf(refused), "too many requests");
  // The updates went out at seconds 0 to 29 and the clock now stands at 30. The first one counts
  // for 120 seconds, so 120 - 30 = 90 remain.
  EXPECT_EQ(refused.retryAfterSeconds, 90);
  EXPECT_EQ(store_.State(), before);
  // Another account and another kind of request are not held back.
  EXPECT_EQ(AddAmount(other, 1, "r0").status, 200);
  EXPECT_EQ(Post("/v1/profile/display-name", {{"display_name", "Patient"}}, token).status, 200);

  // Stops at 119.999 seconds after the first update, when it still counts.
  now_ += 90'000 - 1;
  EXPECT_EQ(AddAmount(token, 1, "r30").status, 429);
  now_ += 1;
  EXPECT_EQ(AddAmount(token, 1, "r30").status, 200);
  // Only the first update has left the window. The second, sent at second 1, counts until 121, so
  // r30 filled the one free place. The earlier refusals took none, or r30 would have been refused
  // too.
  EXPECT_EQ(AddAmount(token, 1, "r31").status, 429);
}

TEST_F(ApiTest, EachKindOfRequestHasItsOwnLimit) {
  const std::string token = Login("device-0123456789abcdef");
  // The same event id goes out each time. A repeat still answers 200, so the limit is what ends
  // the run.
  const json event = {{"events", {{{"id", "e"}, {"name", "Start"}, {"time", "2026-12-25T03:00:00Z"}}}}};
  struct Case {
    const char* what;
    int allowed;
    std::function<ApiResponse()> send;
  };
  const std::vector<Case> cases = {
      {"profile", 60, [&] { return Post("/v1/profile/display-name", {{"display_name", "Again"}}, token); }},
      {"read", 600, [&] { return Get("/v1/time", token); }},
      {"analytics", 120, [&] { return Post("/v1/analytics/events", event, token); }},
  };
  for (const Case& c : cases) {
    // The clock stands still, so all requests of a kind fall within one window. The kinds run one
    // after another, so a shared counter would already refuse the reads once the profile changes
    // were used up.
    for (int i = 0; i < c.allowed; ++i) ASSERT_EQ(c.send().status, 200) << c.what << " " << i;
    const ApiResponse refused = c.send();
    EXPECT_EQ(refused.status, 429) << c.what;
    EXPECT_TRUE(refused.retryAfterSeconds.has_value()) << c.what;
  }
  // Two minutes are enough to empty the window of every kind.
  now_ += 120'000;
  for (const Case& c : cases) EXPECT_EQ(c.send().status, 200) << c.what;
}

TEST_F(ApiTest, NewAccountsAreLimitedPerAddressOrIpv6Network) {
  struct Case {
    const char* what;
    const char* address;
    const char* device;
    int status;
  };
  // The default: 30 new accounts in any 10 minutes from one address.
  std::vector<Case> cases;
  // Owns the text the cases point to. All ids are added before the first c_str() is taken, because
  // growing the vector moves its strings and could leave those pointers dangling.
  std::vector<std::string> devices;
  for (int i = 0; i < 30; ++i) devices.push_back(Numbered("device-farm-", i) + "-0000000000");
  for (const std::string& device : devices) cases.push_back({"one of the first 30", "198.51.100.9", device.c_str(), 200});
  // These depend on the 30 logins before them having filled the first address. A known device
  // still gets in since it makes no account, and the IPv4-mapped form counts as the same address.
  const Case more[] = {
      {"the 31st new one", "198.51.100.9", "device-farm-extra-000000", 429},
      {"a device already known", "198.51.100.9", devices.front().c_str(), 200},
      {"another address", "198.51.100.10", "device-other-0000000000", 200},
      {"the same address in IPv4-mapped form", "::ffff:198.51.100.9", "device-farm-mapped-0000", 429},
      {"the first of an IPv6 network", "2001:db8:1:2::1", "device-six-a-00000000000", 200},
  };
  cases.insert(cases.end(), std::begin(more), std::end(more));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clientAddress_ = c.address;
    const auto before = store_.State();
    const ApiResponse response = Post("/v1/login/device", {{"device_id", c.device}}, "");
    EXPECT_EQ(response.status, c.status) << response.body;
    if (c.status == 429) {
      EXPECT_EQ(ErrorOf(response), "too many new accounts from this address");
      // The clock has not moved since the first login, so the wait is the full window of 10
      // minutes.
      EXPECT_EQ(response.retryAfterSeconds, 600);
      EXPECT_EQ(store_.State(), before);
    }
  }
  // An IPv6 network counts as one subscriber.
  for (int i = 1; i < 30; ++i) {
    // The table above already made one account in this network, so these 29, each from a different
    // address, bring it to 30.
    clientAddress_ = "2001:db8:1:2::" + std::to_string(i + 1);
    ASSERT_EQ(Post("/v1/login/device", {{"device_id", Numbered("device-six-", i) + "-0000000000"}}, "").status, 200);
  }
  // Differs from the others only after the first 64 bits, so it shares their count. The next
  // address differs in the 64th bit and starts a count of its own.
  clientAddress_ = "2001:db8:1:2:ffff::1";
  EXPECT_EQ(Post("/v1/login/device", {{"device_id", "device-six-last-00000000"}}, "").status, 429);
  clientAddress_ = "2001:db8:1:3::1";
  EXPECT_EQ(Post("/v1/login/device", {{"device_id", "device-six-next-00000000"}}, "").status, 200);
  // Ten minutes on, the first address may make accounts again.
  now_ += 600'000;
  clientAddress_ = "198.51.100.9";
  // The device refused as the 31st now gets its account.
  EXPECT_EQ(Post("/v1/login/device", {{"device_id", "device-farm-extra-000000"}}, "").status, 200);
}

TEST_F(ApiTest, ASumPastTheLargestValueIsAConflictAndChangesNothing) {
  const std::string token = Login("device-0123456789abcdef");
  // Written straight into the store, as reports of at most 100,000,000 each could not get near
  // this value. With 5 left below the maximum, adding 6 fails and adding 5 lands exactly on it.
  store_.boards[{"BronzeOne", "2026-12"}][1] = {std::numeric_limits<std::int64_t>::max() - 5, 1};
  const auto before = store_.State();
  const ApiResponse refused = AddAmount(token, 6, "past-the-top");
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(ErrorOf(refused), "WinningCoinAmount would take the statistic past the largest value it can hold");
  EXPECT_EQ(store_.State(), before);
  EXPECT_EQ(AddAmount(token, 5, "past-the-top").status, 200) << "the report id was not used up";
}

TEST_F(ApiTest, AddsOnEitherSideOfNewYearLandOnDifferentBoards) {
  const std::string token = Login("device-0123456789abcdef");
  SetNow("2026-12-31T23:59:59Z");
  ASSERT_EQ(AddAmount(token, 700, "last-of-december").status, 200);
  const json december = Body(Get("/v1/leaderboards/BronzeOne", token));
  EXPECT_EQ(december.at("next_reset"), "2027-01-01T00:00:00Z");
  ASSERT_EQ(december.at("entries").size(), 1u);
  EXPECT_EQ(december["entries"][0].at("value"), 700);

  // One second later, and well within the 30 days of the session, so the token from December still
  // works.
  SetNow("2027-01-01T00:00:00Z");
  const json emptyJanuary = Body(Get("/v1/leaderboards/BronzeOne", token));
  EXPECT_TRUE(emptyJanuary.at("entries").empty());
  EXPECT_EQ(emptyJanuary.at("next_reset"), "2027-02-01T00:00:00Z");
  ASSERT_EQ(AddAmount(token, 40, "first-of-january").status, 200);
  const json january = Body(Get("/v1/leaderboards/BronzeOne/around-me", token));
  EXPECT_EQ(january["entries"][0].at("value"), 40);
  // The new month starts a board of its own under its own key, and December's value stays as it
  // was.
  EXPECT_EQ(store_.boards.at({"BronzeOne", "2026-12"}).at(1).value, 700);
  EXPECT_EQ(store_.boards.at({"BronzeOne", "2027-01"}).at(1).value, 40);
}

TEST_F(ApiTest, TheResetFollowsTheCalendarOfLeapYears) {
  // 2028 and 2000 are leap years, 2000 because it divides by 400. 2100 divides by 100 but not by
  // 400, so its February ends on the 28th.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"2028-02-29T12:00:00Z", "2028-03-01T00:00:00Z"},
      {"2100-02-28T23:59:59Z", "2100-03-01T00:00:00Z"},
      {"2000-02-29T00:00:00Z", "2000-03-01T00:00:00Z"},
      {"2027-04-30T23:59:59Z", "2027-05-01T00:00:00Z"},
  };
  for (const auto& [now, reset] : cases) {
    SetNow(now);
    // Logs in anew each time, since the clock jumps by years and a session lasts 30 days.
    const ApiResponse response = Get("/v1/leaderboards/GoldOne", Login("device-0123456789abcdef"));
    ASSERT_EQ(response.status, 200) << now;
    EXPECT_EQ(Body(response).at("next_reset"), reset) << now;
  }
  SetNow("2028-02-29T23:59:59Z");
  ASSERT_EQ(AddAmount(Login("device-0123456789abcdef"), 5, "leap-day").status, 200);
  EXPECT_EQ(store_.boards.count({"BronzeOne", "2028-02"}), 1u);
}

}  // namespace
}  // namespace server::testing
