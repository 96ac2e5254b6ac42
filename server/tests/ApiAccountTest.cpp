// Logins, sessions and the separation of one account's data from another's.

#include "server/tests/ApiTestSupport.h"

#include "server/Credentials.h"

namespace server::testing {
namespace {

using nlohmann::json;

// Sends requests through the API handler and compares each answer with the fixture's store, which
// the tests read directly. A login turns a device id into a bearer token, later requests carry
// that token, and now_ is the clock that session expiry and the reported time follow. Where a
// request must change nothing, the test copies store_.State() before it and compares afterwards,
// so a refusal that still wrote something would show. Expected player ids such as 1 and 2 follow
// from the order in which devices first log in.
const std::string kDevice = "device-0123456789abcdef";
// Both ids are 23 characters long, inside the accepted 16 to 128, and they differ, so logging in
// with each gives two accounts.
const std::string kOtherDevice = "device-fedcba9876543210";

TEST_F(ApiTest, LoginMakesTheAccountOnceAndKeepsOnlyHashes) {
  const ApiResponse first = Post("/v1/login/device", {{"device_id", kDevice}, {"create", true}}, "");
  ASSERT_EQ(first.status, 200) << first.body;
  const json answer = Body(first);
  EXPECT_TRUE(answer.at("created").get<bool>());
  // The lifetime is given in seconds: 30 days × 86,400 = 2,592,000.
  EXPECT_EQ(answer.at("expires_in").get<std::int64_t>(), 2592000);
  const std::string token = answer.at("token").get<std::string>();
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);

  // With create false the login can succeed only by finding the account the first login made,
  // which is why the player id must match while the token is new.
  const ApiResponse again = Post("/v1/login/device", {{"device_id", kDevice}, {"create", false}}, "");
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_FALSE(Body(again).at("created").get<bool>());
  EXPECT_EQ(Body(again).at("player_id"), answer.at("player_id"));
  EXPECT_NE(Body(again).at("token"), answer.at("token"));

  // Neither the device id nor a token is kept as sent.
  ASSERT_EQ(store_.devices.size(), 1u);
  // The map is keyed by the hash, so a login has to hash the device id it is sent before it can
  // look the account up.
  EXPECT_EQ(store_.devices.begin()->first, Sha256Hex(kDevice));
  EXPECT_EQ(store_.sessions.count(token), 0u);
  // An ASSERT, because the at() below throws if the hashed token is missing.
  ASSERT_EQ(store_.sessions.count(Sha256Hex(token)), 1u);
  // The store holds milliseconds while the answer holds seconds, hence the factor of 1000. The
  // clock has not moved since the first login, so the sum is exact.
  EXPECT_EQ(store_.sessions.at(Sha256Hex(token)).expiresUtcMilliseconds, now_ + 2592000000LL);
}

TEST_F(ApiTest, LoginWithoutCreateOfAnUnknownDeviceIsNotFound) {
  // A login that fails to find its device must not leave a half-made account or session behind.
  const auto before = store_.State();
  const ApiResponse response = Post("/v1/login/device", {{"device_id", kDevice}, {"create", false}}, "");
  EXPECT_EQ(response.status, 404);
  EXPECT_EQ(ErrorOf(response), "unknown device");
  EXPECT_EQ(store_.State(), before);
}

TEST_F(ApiTest, LoginRefusesBadDeviceIds) {
  // The lengths 15 and 129 lie one outside the range. The others hold a space, a non-ASCII letter,
  // a tab, a number in place of text, a create that is not a boolean, and no device id at all.
  const std::vector<json> bodies = {
      {{"device_id", std::string(15, 'a')}},
      {{"device_id", std::string(129, 'a')}},
      {{"device_id", "device 0123456789abcdef"}},
      {{"device_id", "device-0123456789abcd\xC3\xA9"}},
      {{"device_id", "device-0123456789abcd\t"}},
      {{"device_id", 1234567890123456789}},
      {{"device_id", kDevice}, {"create", "yes"}},
      {{"create", true}},
  };
  for (const json& body : bodies) {
    const auto before = store_.State();
    const ApiResponse response = Post("/v1/login/device", body, "");
    EXPECT_EQ(response.status, 400) << body.dump();
    EXPECT_EQ(store_.State(), before) << body.dump();
  }
  // '!' and '~' are the first and last printable ASCII characters after the space, tried here at
  // the shortest and longest length. Neither body has a create, yet the unknown device gets 200,
  // so leaving it out allows a new account.
  EXPECT_EQ(Post("/v1/login/device", {{"device_id", std::string(16, '!')}}, "").status, 200);
  EXPECT_EQ(Post("/v1/login/device", {{"device_id", std::string(128, '~')}}, "").status, 200);
}

TEST_F(ApiTest, RequestsWithoutAValidSessionAreRefused) {
  // The session is real and stays open throughout, so the malformed headers below that contain its
  // token fail on their form alone.
  const std::string token = Login(kDevice);
  struct Case {
    const char* method;
    const char* path;
    json body;
  };
  // Bodies are well formed, so a 401 shows that the session is checked before anything else could
  // answer. The null ones belong to GET routes and are sent as empty text.
  const std::vector<Case> routes = {
      {"POST", "/v1/profile/display-name", {{"display_name", "Lucky"}}},
      {"POST", "/v1/profile/contact-email", {{"email", "12|@players.callbreak.invalid"}}},
      {"POST", "/v1/functions/SetPlayerWinningCoinAmountInLeaderboard",
       {{"CurrentStatisticName", "BronzeOne"}, {"WinningCoinAmount", 5}, {"ReportId", "r1"}}},
      {"GET", "/v1/leaderboards/BronzeOne", nullptr},
      {"GET", "/v1/leaderboards/BronzeOne/around-me", nullptr},
      {"GET", "/v1/time", nullptr},
      {"POST", "/v1/analytics/events", {{"events", {{{"id", "e1"}, {"name", "Start"}, {"time", "2026-12-25T03:58:00Z"}}}}}},
  };
  // Exactly one space may stand between scheme and token, and nothing may follow the token.
  // Trimming or cutting the header before the lookup would let some of these through.
  const std::vector<std::string> headers = {
      "",
      "Bearer " + std::string(64, '0'),
      "Bearer made-up-token",
      "Bearer",
      "Bearer ",
      "Bearer  " + token,
      "Bearer " + token + " ",
      "Basic " + token,
      token,
      "Bearer " + token + "\r\nX: y",
      "Bearer " + std::string(600, 'a'),
  };
  for (const Case& route : routes) {
    // Every route meets every header, 7 × 11 = 77 requests, so a route that skips the session
    // check is named in the failure text.
    for (const std::string& header : headers) {
      const auto before = store_.State();
      ApiRequest request;
      request.method = route.method;
      request.path = route.path;
      request.body = route.body.is_null() ? "" : route.body.dump();
      request.authorization = header;
      const ApiResponse response = api_.Handle(request);
      EXPECT_EQ(response.status, 401) << route.path << " with '" << header << "'";
      // An error text that quoted the header back would leak a live token into the answer.
      EXPECT_EQ(response.body.find(token), std::string::npos);
      EXPECT_EQ(store_.State(), before);
    }
  }
  // The same token passes in a request of its own, in either case of the scheme.
  ApiRequest request;
  request.method = "GET";
  request.path = "/v1/time";
  request.authorization = "bearer " + token;
  EXPECT_EQ(api_.Handle(request).status, 200);
}

TEST_F(ApiTest, ASessionEndsAtItsExpiry) {
  const std::string token = Login(kDevice);
  // One millisecond before expiry the session still works. The next step lands exactly on the
  // expiry time, where it is already refused: the session is valid while now is less than the
  // expiry.
  now_ += 2592000LL * 1000 - 1;
  EXPECT_EQ(Get("/v1/time", token).status, 200);
  now_ += 1;
  const auto before = store_.State();
  EXPECT_EQ(Post("/v1/profile/display-name", {{"display_name", "Late"}}, token).status, 401);
  EXPECT_EQ(Get("/v1/time", token).status, 401);
  EXPECT_EQ(store_.State(), before);
  // A new login gives a new session to the same account.
  const std::string renewed = Login(kDevice);
  EXPECT_EQ(Get("/v1/time", renewed).status, 200);
}

TEST_F(ApiTest, ALogoutEndsTheSessionAndOnlyThatOne) {
  const std::string token = Login(kDevice);
  // A second login from the same device leaves the first session open, so there are two tokens for
  // one account here.
  const std::string other = Login(kDevice);
  EXPECT_EQ(Post("/v1/logout", json::object(), "").status, 401);
  EXPECT_EQ(Post("/v1/logout", json::object(), token).status, 200);
  EXPECT_EQ(Get("/v1/time", token).status, 401);
  EXPECT_EQ(Post("/v1/logout", json::object(), token).status, 401) << "gone";
  EXPECT_EQ(Get("/v1/time", other).status, 200) << "the device's other session stays";
}

TEST_F(ApiTest, EachRequestTouchesOnlyTheCallersAccount) {
  const std::string alice = Login(kDevice);
  const std::string bob = Login(kOtherDevice);
  ASSERT_EQ(Post("/v1/profile/display-name", {{"display_name", "Alice"}}, alice).status, 200);
  ASSERT_EQ(Post("/v1/profile/display-name", {{"display_name", "Bob"}}, bob).status, 200);
  ASSERT_EQ(Post("/v1/profile/contact-email", {{"email", "3|@players.callbreak.invalid"}}, bob).status, 200);
  // Alice logged in first and is player 1, Bob is player 2. The requests carry no player id, so
  // the token alone decides whose row is written.
  EXPECT_EQ(store_.names, (std::map<std::int64_t, std::string>{{1, "Alice"}, {2, "Bob"}}));
  EXPECT_EQ(store_.emails, (std::map<std::int64_t, std::string>{{2, "3|@players.callbreak.invalid"}}));

  // The same report id and event id are separate for each player.
  EXPECT_TRUE(Body(AddAmount(alice, 100, "report-1")).at("applied").get<bool>());
  // If report ids were shared by all players, Bob's would count as a repeat of Alice's and applied
  // would be false.
  EXPECT_TRUE(Body(AddAmount(bob, 300, "report-1")).at("applied").get<bool>());
  const json batch = {{"events", {{{"id", "e1"}, {"name", "Start"}, {"time", "2026-12-25T03:00:00Z"}}}}};
  EXPECT_EQ(Body(Post("/v1/analytics/events", batch, alice)).at("accepted"), 1);
  EXPECT_EQ(Body(Post("/v1/analytics/events", batch, bob)).at("accepted"), 1);
  EXPECT_EQ(store_.events.size(), 2u);

  const json aroundAlice = Body(Get("/v1/leaderboards/BronzeOne/around-me", alice));
  ASSERT_EQ(aroundAlice.at("entries").size(), 1u);
  EXPECT_EQ(aroundAlice["entries"][0].at("player_id"), "1");
  EXPECT_EQ(aroundAlice["entries"][0].at("display_name"), "Alice");
  EXPECT_EQ(aroundAlice["entries"][0].at("value"), 100);
  // Positions count from 0: Bob leads with 300 at position 0, so Alice with 100 is at 1.
  EXPECT_EQ(aroundAlice["entries"][0].at("position"), 1);
  const json top = Body(Get("/v1/leaderboards/BronzeOne", alice));
  ASSERT_EQ(top.at("entries").size(), 2u);
  EXPECT_EQ(top["entries"][0].at("display_name"), "Bob");
  EXPECT_EQ(top["entries"][0].at("contact_emails"), json::array({"3|@players.callbreak.invalid"}));
  // A player without a contact address gets an empty array, not null or a missing key.
  EXPECT_EQ(top["entries"][1].at("contact_emails"), json::array());
}

TEST_F(ApiTest, AStoreFailureAnswersUnavailableAndIsLoggedWithoutSecrets) {
  const std::string token = Login(kDevice);
  // The login has to come first, since it needs a working store to make the session.
  store_.Break();
  const ApiResponse login = Post("/v1/login/device", {{"device_id", kOtherDevice}}, "");
  EXPECT_EQ(login.status, 503);
  EXPECT_EQ(ErrorOf(login), "storage unavailable");
  // Even the time route fails, because its token has to be looked up in the store before it can
  // answer.
  EXPECT_EQ(Get("/v1/time", token).status, 503);
  // One line for each of the two failed requests. The loop then checks that a line says what
  // failed without the device id or token that was sent.
  ASSERT_EQ(logLines_.size(), 2u);
  for (const std::string& line : logLines_) {
    EXPECT_NE(line.find("storage"), std::string::npos) << line;
    EXPECT_EQ(line.find(kOtherDevice), std::string::npos) << line;
    EXPECT_EQ(line.find(token), std::string::npos) << line;
  }
}

TEST_F(ApiTest, UnknownPathsAndWrongMethodsAreRefused) {
  const std::string token = Login(kDevice);
  const auto before = store_.State();
  EXPECT_EQ(Get("/v1/nothing", token).status, 404);
  EXPECT_EQ(Get("/", token).status, 404);
  // Paths match exactly: a trailing slash, a missing statistic or an empty one between two slashes
  // is a 404, not a near match.
  EXPECT_EQ(Get("/v1/time/", token).status, 404);
  EXPECT_EQ(Get("/v1/leaderboards", token).status, 404);
  EXPECT_EQ(Get("/v1/leaderboards//around-me", token).status, 404);
  // From here the paths exist but the method is wrong, which is a 405 and not a 404.
  EXPECT_EQ(Get("/v1/login/device", "").status, 405);
  EXPECT_EQ(Send("POST", "/v1/time", "{}", token).status, 405);
  EXPECT_EQ(Send("DELETE", "/v1/profile/display-name", "", token).status, 405);
  EXPECT_EQ(Send("POST", "/healthz", "", "").status, 405);
  EXPECT_EQ(store_.State(), before);
  // The health check answers without a token.
  const ApiResponse health = Get("/healthz", "");
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.body, "{}");
}

TEST_F(ApiTest, TimeIsTheClocksNowWithMilliseconds) {
  const std::string token = Login(kDevice);
  // The fixture's clock starts on a whole second, so the 123 added here must appear as the
  // fraction, and a clock cut to seconds would fail.
  now_ += 123;
  EXPECT_EQ(Body(Get("/v1/time", token)).at("now"), "2026-12-25T03:58:00.123Z");
}

}  // namespace
}  // namespace server::testing
