// The checks of what a player sends: bodies, names, addresses, amounts,
// boards' parameters, analytics batches. A refused request changes nothing.

#include "server/tests/ApiTestSupport.h"
#include "server/tests/NumberedText.h"

namespace server::testing {
namespace {

using nlohmann::json;

// Sends malformed and borderline input from a logged-in player and checks both the answer and what
// reached the store. SetUp logs in before each test, which makes that account player 1 and token_
// its session. ExpectRefused posts raw text instead of a JSON value, so a case can send broken
// syntax, bad UTF-8 or a number in an exact spelling. Several tests follow their refusals with
// input right at the limit, so a check that is too strict fails as well as one that is too loose.
class ApiInputTest : public ApiTest {
 protected:
  void SetUp() override { token_ = Login("device-0123456789abcdef"); }

  // Sends the raw body and expects a 400 that leaves the store as it was.
  void ExpectRefused(const std::string& path, const std::string& body) {
    // Copied anew for each call, so a test may mix refusals with accepted requests and still blame
    // the right body.
    const auto before = store_.State();
    const ApiResponse response = Send("POST", path, body, token_);
    EXPECT_EQ(response.status, 400) << path << " " << body << " -> " << response.body;
    EXPECT_FALSE(ErrorOf(response).empty());
    EXPECT_EQ(store_.State(), before) << path << " " << body;
  }

  // Session of the first account made in the test, which is why the store is read at player 1
  // below.
  std::string token_;
};

const char* const kFunctionPath = "/v1/functions/SetPlayerWinningCoinAmountInLeaderboard";

TEST_F(ApiInputTest, BodiesThatAreNotTheExpectedObjectAreRefused) {
  const std::vector<std::string> paths = {"/v1/login/device", "/v1/profile/display-name", "/v1/profile/contact-email",
                                          kFunctionPath, "/v1/analytics/events"};
  // One list serves all five paths: \"{}\" lacks a field each of them needs, and the last body
  // gives a wrong type for a key of each. That makes 5 × 11 = 55 requests, among them a trailing
  // comma, two objects in a row and a byte that is not UTF-8.
  const std::vector<std::string> bodies = {"", "{", "{\"display_name\": \"x\",}", "[]", "\"text\"", "17", "null",
                                           "{} {}", "{\"display_name\": \"\xFF\"}", "{}",
                                           "{\"display_name\": 5, \"email\": [], \"device_id\": {}, "
                                           "\"CurrentStatisticName\": 1, \"events\": \"none\"}"};
  for (const std::string& path : paths)
    for (const std::string& body : bodies) ExpectRefused(path, body);
}

TEST_F(ApiInputTest, DisplayNamesMustBeShortPrintableUtf8) {
  // At most 32 characters are allowed, so 33 fail whether they take one byte each or two. The
  // literal with \\x7F is split because a hex escape runs on through following hex digits and
  // would swallow the c.
  const std::vector<std::string> refused = {
      "",
      std::string(33, 'a'),
      "Lucky\x01",
      "Lucky\n",
      "Lu\x7F" "cky",
      "Lucky\xC2\x85",  // U+0085, a C1 control
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",  // 33 × é
  };
  for (const std::string& name : refused)
    ExpectRefused("/v1/profile/display-name", json{{"display_name", name}}.dump());
  // Escapes reach the check decoded: a NUL and a lone surrogate are refused too.
  ExpectRefused("/v1/profile/display-name", "{\"display_name\": \"a\\u0000b\"}");
  // Half of a surrogate pair stands for no character and has no valid UTF-8 form, so it could not
  // be stored as text.
  ExpectRefused("/v1/profile/display-name", "{\"display_name\": \"a\\ud800b\"}");
  // These raw bytes are an overlong form of '/', which UTF-8 forbids; here the body itself is
  // invalid, not an escape inside it.
  ExpectRefused("/v1/profile/display-name", "{\"display_name\": \"\xC0\xAF\"}");

  // 32 characters of four bytes make 128 bytes, so this passes only if the limit counts characters
  // and not bytes.
  std::string emojis;
  for (int i = 0; i < 32; ++i) emojis += "\xF0\x9F\x83\x8F";  // U+1F0CF, four bytes each
  const ApiResponse accepted = Post("/v1/profile/display-name", {{"display_name", emojis}}, token_);
  EXPECT_EQ(accepted.status, 200) << accepted.body;
  EXPECT_EQ(store_.names.at(1), emojis);
  // Kept composed, as every name is (the rules' table is in TextRulesTest).
  EXPECT_EQ(Post("/v1/profile/display-name", {{"display_name", "Rene\xCC\x81"}}, token_).status, 200);
  // The letter e followed by the combining accent U+0301 is stored as the single character U+00E9,
  // so two spellings that look alike become one name.
  EXPECT_EQ(store_.names.at(1), "Ren\xC3\xA9");
  // U+202E turns the direction of the text after it, so a name could be shown as something other
  // than what it holds.
  ExpectRefused("/v1/profile/display-name", json{{"display_name", "abc\xE2\x80\xAEgpj"}}.dump());
}

TEST_F(ApiInputTest, ContactAddressesAreAtMost254BytesWithoutControls) {
  ExpectRefused("/v1/profile/contact-email", json{{"email", ""}}.dump());
  // One byte over the limit; 254 is accepted and stored whole below.
  ExpectRefused("/v1/profile/contact-email", json{{"email", std::string(255, 'a')}}.dump());
  // A line break must not get into a stored address, where it could split a line of whatever is
  // later written with it.
  ExpectRefused("/v1/profile/contact-email", json{{"email", "12|@players\r\n.invalid"}}.dump());
  ExpectRefused("/v1/profile/contact-email", json{{"email", 12}}.dump());
  const std::string longest(254, 'a');
  EXPECT_EQ(Post("/v1/profile/contact-email", {{"email", longest}}, token_).status, 200);
  EXPECT_EQ(store_.emails.at(1), longest);
}

TEST_F(ApiInputTest, AmountsMustBeWholeNumbersInRange) {
  // A whole value is not enough: 1500.0 and 1e3 are refused for being written as floating-point
  // numbers. The long ones are the largest unsigned 64-bit value, one past the largest signed one,
  // a number too big for 64 bits and the smallest signed one; a careless conversion could wrap or
  // round them into range.
  const std::vector<std::string> amounts = {"0", "-5", "100000001", "1.5", "1500.0", "1e3", "\"1500\"", "true",
                                            "null", "[1]", "18446744073709551615", "9223372036854775808",
                                            "99999999999999999999999", "-9223372036854775808"};
  // The body is joined as text because a JSON writer would choose its own spelling of the number.
  for (const std::string& amount : amounts)
    ExpectRefused(kFunctionPath, "{\"CurrentStatisticName\": \"BronzeOne\", \"WinningCoinAmount\": " + amount +
                                     ", \"ReportId\": \"r1\"}");
  EXPECT_TRUE(Body(AddAmount(token_, 100000000, "r1")).at("applied").get<bool>());
  EXPECT_TRUE(Body(AddAmount(token_, 1, "r2")).at("applied").get<bool>());
  // The cap of 100,000,000 holds for one report, not for the total: 100,000,000 + 1 is kept in
  // full.
  EXPECT_EQ(store_.boards.at({"BronzeOne", "2026-12"}).at(1).value, 100000001);
}

TEST_F(ApiInputTest, ReportIdsAreShortPrintableAscii) {
  // Empty, one over the limit of 64, a space, and a letter outside ASCII. Each is spelled as a
  // std::string because the braced list needs a single element type.
  for (const std::string& reportId : {std::string(), std::string(65, 'r'), std::string("r 1"), std::string("r\xC3\xA9")})
    ExpectRefused(kFunctionPath,
                  json{{"CurrentStatisticName", "BronzeOne"}, {"WinningCoinAmount", 5}, {"ReportId", reportId}}.dump());
  EXPECT_EQ(AddAmount(token_, 5, std::string(64, '~')).status, 200);
}

TEST_F(ApiInputTest, UnknownStatisticsAndFunctionsAreNotFound) {
  const auto before = store_.State();
  // Names match by exact case and in full. Even an empty name is an unknown statistic with 404,
  // not a bad body with 400.
  for (const char* statistic : {"bronzeone", "Bronze", "PlatinumOne", ""}) {
    const ApiResponse response = AddAmount(token_, 5, "r1", statistic);
    EXPECT_EQ(response.status, 404) << statistic;
    EXPECT_EQ(ErrorOf(response), "unknown statistic");
  }
  const ApiResponse function = Post("/v1/functions/GrantCoins", {{"Amount", 5}}, token_);
  EXPECT_EQ(function.status, 404);
  EXPECT_EQ(ErrorOf(function), "unknown function");
  for (const char* path : {"/v1/leaderboards/Gold", "/v1/leaderboards/Gold/around-me"}) {
    const ApiResponse board = Get(path, token_);
    EXPECT_EQ(board.status, 404);
    EXPECT_EQ(ErrorOf(board), "unknown statistic");
  }
  EXPECT_EQ(store_.State(), before);
  // The thirteen boards that exist, four leagues of three and Legendary. Nobody has a value on
  // them yet, and an empty board still answers 200.
  for (const char* statistic : {"BronzeOne", "BronzeTwo", "BronzeThree", "SilverOne", "SilverTwo", "SilverThree",
                                "GoldOne", "GoldTwo", "GoldThree", "MasterOne", "MasterTwo", "MasterThree",
                                "Legendary"})
    EXPECT_EQ(Get(std::string("/v1/leaderboards/") + statistic, token_).status, 200) << statistic;
}

TEST_F(ApiInputTest, ARepeatedReportIdAddsNothing) {
  EXPECT_TRUE(Body(AddAmount(token_, 1500, "report-7")).at("applied").get<bool>());
  const auto before = store_.State();
  // The repeat changes both the amount and the board, so a report id is used up for the player as
  // a whole and not per statistic. It answers 200 with applied false, so a client that resends
  // after a lost answer sees no error.
  const ApiResponse repeated = AddAmount(token_, 9000, "report-7", "GoldOne");
  EXPECT_EQ(repeated.status, 200);
  EXPECT_FALSE(Body(repeated).at("applied").get<bool>());
  EXPECT_EQ(store_.State(), before);
  EXPECT_EQ(store_.boards.at({"BronzeOne", "2026-12"}).at(1).value, 1500);
}

TEST_F(ApiInputTest, BoardParametersAreCheckedCounts) {
  // max runs from 1 to 100 and start from 0. Text that is only partly a number, such as \"1.5\" or
  // \" 5\", is refused rather than read as far as it goes, and so are values too large to hold.
  const std::vector<std::map<std::string, std::string>> refused = {
      {{"max", "0"}},   {{"max", "101"}},  {{"max", "abc"}},   {{"max", "-1"}}, {{"max", ""}},
      {{"max", "1.5"}}, {{"max", " 5"}},   {{"start", "-1"}},  {{"start", "x"}},
      {{"max", "99999999999999999999999"}}, {{"start", "99999999999999999999999"}}};
  for (const auto& query : refused) {
    EXPECT_EQ(Get("/v1/leaderboards/BronzeOne", token_, query).status, 400) << query.begin()->second;
    // The around-me route is tried with the bad max values but not with the bad starts.
    if (query.count("max")) {
      EXPECT_EQ(Get("/v1/leaderboards/BronzeOne/around-me", token_, query).status, 400) << query.begin()->second;
    }
  }
  EXPECT_EQ(Get("/v1/leaderboards/BronzeOne", token_, {{"max", "100"}, {"start", "0"}}).status, 200);
  EXPECT_EQ(Get("/v1/leaderboards/BronzeOne/around-me", token_, {{"max", "100"}}).status, 200);
}

TEST_F(ApiInputTest, BoardsRankByValueThenByWhoReachedItFirst) {
  const std::string second = Login("device-second-0000000");
  const std::string third = Login("device-third-00000000");
  // Player 2 reaches 500 before player 1 does, so the tie must put the higher id first. Sorting
  // ties by id would swap the two.
  ASSERT_EQ(AddAmount(second, 500, "a").status, 200);
  ASSERT_EQ(AddAmount(token_, 500, "b").status, 200);
  ASSERT_EQ(AddAmount(third, 900, "c").status, 200);
  const json board = Body(Get("/v1/leaderboards/BronzeOne", token_));
  ASSERT_EQ(board.at("entries").size(), 3u);
  EXPECT_EQ(board["entries"][0].at("player_id"), "3");
  EXPECT_EQ(board["entries"][1].at("player_id"), "2");
  EXPECT_EQ(board["entries"][2].at("player_id"), "1");
  EXPECT_EQ(board["entries"][2].at("position"), 2);
  EXPECT_EQ(board["entries"][2].at("display_name"), "");
  // Skips player 3 and takes one entry. Its position stays 1, the place on the whole board, and
  // does not restart at 0 for the page.
  const json page = Body(Get("/v1/leaderboards/BronzeOne", token_, {{"start", "1"}, {"max", "1"}}));
  ASSERT_EQ(page.at("entries").size(), 1u);
  EXPECT_EQ(page["entries"][0].at("player_id"), "2");
  EXPECT_EQ(page["entries"][0].at("position"), 1);
  // A player with no value this month is shown after the last place.
  const std::string newcomer = Login("device-newcomer-000000");
  const json around = Body(Get("/v1/leaderboards/BronzeOne/around-me", newcomer));
  ASSERT_EQ(around.at("entries").size(), 1u);
  EXPECT_EQ(around["entries"][0].at("player_id"), "4");
  EXPECT_EQ(around["entries"][0].at("value"), 0);
  // Three players hold positions 0 to 2, so the place after the last is 3. The entry is made up
  // for the answer, with value 0.
  EXPECT_EQ(around["entries"][0].at("position"), 3);
}

// Each event of a batch is checked on its own: a bad one is refused with its
// place and reason, and the good ones beside it are stored.
TEST_F(ApiInputTest, AnalyticsBatchesAreCheckedEventByEventAndStoredOncePerId) {
  // The time is passed as JSON and not as a string so that one case can send a number.
  const auto event = [](const std::string& id, const std::string& name, const json& time) {
    return json{{"id", id}, {"name", name}, {"time", time}};
  };
  // Each entry has one fault: id empty or too long, name with a space or too long, time without
  // the T, with an offset instead of Z, on a day that does not exist, as a number, or missing; the
  // last is not an object.
  const std::vector<json> refusedEvents = {
      event("", "Start", "2026-12-25T03:00:00Z"),
      event(std::string(65, 'e'), "Start", "2026-12-25T03:00:00Z"),
      event("e1", "Game Start", "2026-12-25T03:00:00Z"),
      event("e1", std::string(65, 'n'), "2026-12-25T03:00:00Z"),
      event("e1", "Start", "2026-12-25 03:00:00Z"),
      event("e1", "Start", "2026-12-25T03:00:00+01:00"),
      event("e1", "Start", "2026-02-30T03:00:00Z"),
      event("e1", "Start", 1766631600000),
      json{{"id", "e1"}, {"name", "Start"}},
      json("e1"),
  };
  for (std::size_t i = 0; i < refusedEvents.size(); ++i) {
    SCOPED_TRACE(refusedEvents[i].dump());
    // A new id each round, since an id already stored would add no event and the total after the
    // loop would fall short.
    const std::string good = Numbered("ok", static_cast<int>(i));
    const json answer = Body(Post(
        "/v1/analytics/events",
        {{"events", {event(good, "Start", "2026-12-25T03:00:00Z"), refusedEvents[i], event(good + "b", "End", "2026-12-25T03:00:01Z")}}},
        token_));
    EXPECT_EQ(answer.at("accepted"), 2);
    EXPECT_EQ(answer.at("stored"), json({good, good + "b"}));
    ASSERT_EQ(answer.at("refused").size(), 1u);
    // Places in the batch count from 0, and the bad event sits between the two good ones. Stopping
    // at the first fault would lose the one after it.
    EXPECT_EQ(answer.at("refused")[0].at("index"), 1);
    EXPECT_FALSE(answer.at("refused")[0].at("reason").get<std::string>().empty()) << answer.dump();
  }
  EXPECT_EQ(store_.events.size(), 2 * refusedEvents.size()) << "only the good events were stored";
  // Emptied so that the count of 501 at the end covers just the events sent from here on.
  store_.events.clear();
  // Nothing usable as a batch is refused whole.
  ExpectRefused("/v1/analytics/events", json{{"events", json::array()}}.dump());
  ExpectRefused("/v1/analytics/events", json{{"events", "e1"}}.dump());
  json tooMany = json::array();
  // One more than the 500 a batch may hold. A batch over the limit is refused whole, not cut to
  // size.
  for (int i = 0; i < 501; ++i) tooMany.push_back(event(Numbered("e", i), "Start", "2026-12-25T03:00:00Z"));
  ExpectRefused("/v1/analytics/events", json{{"events", tooMany}}.dump());

  tooMany.erase(tooMany.end() - 1);
  EXPECT_EQ(Body(Post("/v1/analytics/events", {{"events", tooMany}}, token_)).at("accepted"), 500);
  // e0 was stored with the batch of 500 and now comes with another time. Both events count as
  // accepted, but only the new one adds a row: 500 + 1 = 501.
  const json again = {{"events", {event("e0", "Start", "2026-12-25T03:00:00.250Z"), event("new", "End", "2026-12-25T03:01:00Z")}}};
  EXPECT_EQ(Body(Post("/v1/analytics/events", again, token_)).at("accepted"), 2);
  EXPECT_EQ(store_.events.size(), 501u);
  EXPECT_EQ(store_.events.at({1, "new"}), std::make_pair(std::string("End"), ParseIso8601("2026-12-25T03:01:00Z").value()));
}

}  // namespace
}  // namespace server::testing
