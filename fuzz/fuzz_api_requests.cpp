// The backend's API on any request. The input is four fields cut at the
// first three newlines: the method, the path with its query (percent-encoded
// as on the wire; "+" in the query is a space), the Authorization header and
// the body (the rest, newlines and all). A missing field is empty. Before
// each input a fixed device logs in, names itself, sets its contact address
// and wins an amount on BronzeOne, so that "$TOKEN" in the header (replaced
// by that session's token) reaches every operation and board reads list an
// entry. The clock stands still at 2026-12-25T03:58:00Z.
// Promises: no crash; a status the wire knows; a JSON object as the body, in
// the operation's shape on a 200 and with an "error" text on an error; a 4xx
// changes nothing in the store.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "server/Api.h"
#include "server/RequestTarget.h"
#include "server/UtcTime.h"
#include "server/tests/MemoryStore.h"

namespace {

using nlohmann::json;

constexpr std::string_view kTokenPlaceholder = "$TOKEN";
const std::set<int> kWireStatuses = {200, 400, 401, 404, 405, 413, 429, 503};

// The next field up to a newline (or the rest when last), moving past it.
std::string_view Field(std::string_view& input, bool last) {
  const std::size_t end = last ? std::string_view::npos : input.find('\n');
  const std::string_view field = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return field;
}

server::ApiResponse Post(server::Api& api, const std::string& path, const json& body, const std::string& token) {
  server::ApiRequest request;
  request.method = "POST";
  request.path = path;
  request.body = body.dump();
  if (!token.empty()) request.authorization = "Bearer " + token;
  return api.Handle(request);
}

// The fixed device's session after it has a name, an address and an amount on BronzeOne.
std::string PreparePlayer(server::Api& api) {
  const auto login = Post(api, "/v1/login/device", {{"device_id", "fuzz-device-0123456789abcdef"}}, "");
  fuzz::Check(login.status == 200, "the fixed device logs in");
  const std::string token = json::parse(login.body).at("token").get<std::string>();
  fuzz::Check(Post(api, "/v1/profile/display-name", {{"display_name", "Lucky"}}, token).status == 200,
              "the fixed player takes a name");
  fuzz::Check(Post(api, "/v1/profile/contact-email", {{"email", "12|@players.callbreak.invalid"}}, token).status == 200,
              "the fixed player takes an address");
  const json win = {{"CurrentStatisticName", "BronzeOne"}, {"WinningCoinAmount", 4500}, {"ReportId", "fuzz-report-1"}};
  fuzz::Check(Post(api, "/v1/functions/SetPlayerWinningCoinAmountInLeaderboard", win, token).status == 200,
              "the fixed player wins an amount");
  return token;
}

bool IsWholeNumber(const json& value, std::int64_t lowest, std::int64_t highest) {
  return value.is_number_integer() && value.get<std::int64_t>() >= lowest && value.get<std::int64_t>() <= highest;
}

bool IsDecimal(const json& value) {
  if (!value.is_string() || value.get<std::string>().empty()) return false;
  const std::string text = value.get<std::string>();
  return text.find_first_not_of("0123456789") == std::string::npos;
}

// A 200's body in the shape the wire gives the operation of the path (the clock stands still).
void CheckSuccess(const std::string& path, const json& body) {
  if (path == "/v1/login/device") {
    fuzz::Check(body.at("token").is_string() && body.at("token").get<std::string>().size() == 64 &&
                    IsDecimal(body.at("player_id")) && body.at("created").is_boolean() &&
                    body.at("expires_in") == 2592000,
                "a login answer in the wire's shape");
  } else if (path.rfind("/v1/leaderboards/", 0) == 0) {
    fuzz::Check(body.at("next_reset") == "2027-01-01T00:00:00Z", "the board resets at the next month");
    const json& entries = body.at("entries");
    fuzz::Check(entries.is_array() && entries.size() <= 100, "at most 100 entries");
    for (const json& entry : entries)
      fuzz::Check(IsWholeNumber(entry.at("position"), 0, INT64_MAX) && IsDecimal(entry.at("player_id")) &&
                      entry.at("display_name").is_string() && IsWholeNumber(entry.at("value"), 0, INT64_MAX) &&
                      entry.at("contact_emails").is_array(),
                  "a board entry in the wire's shape");
  } else if (path == "/v1/time") {
    fuzz::Check(body.at("now") == "2026-12-25T03:58:00.000Z", "the time of the clock with milliseconds");
  } else if (path.rfind("/v1/functions/", 0) == 0) {
    fuzz::Check(body.at("applied").is_boolean(), "a function answer says whether it applied");
  } else if (path == "/v1/analytics/events") {
    // Each event taken or refused on its own: every one of the batch is in one of the two lists.
    fuzz::Check(IsWholeNumber(body.at("accepted"), 0, 500) && body.at("stored").is_array() &&
                    body.at("refused").is_array() && body.at("stored").size() + body.at("refused").size() >= 1 &&
                    body.at("stored").size() + body.at("refused").size() <= 500,
                "an analytics answer names every event of its batch as stored or refused");
    for (const auto& refused : body.at("refused"))
      fuzz::Check(IsWholeNumber(refused.at("index"), 0, 499) && refused.at("reason").is_string(),
                  "a refused event with its place and reason");
  } else {
    fuzz::Check(body.empty(), "an empty object for the profile and the health");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::int64_t kNow = *server::ParseIso8601("2026-12-25T03:58:00Z");
  server::testing::MemoryStore store;
  server::ApiConfig config;
  config.nowUtcMilliseconds = [] { return kNow; };
  server::Api api(store, config);
  const std::string token = PreparePlayer(api);

  std::string_view input(reinterpret_cast<const char*>(data), size);
  server::ApiRequest request;
  request.method = std::string(Field(input, false));
  server::ReadRequestTarget(Field(input, false), request);
  request.authorization = std::string(Field(input, false));
  for (std::size_t at = request.authorization.find(kTokenPlaceholder); at != std::string::npos;
       at = request.authorization.find(kTokenPlaceholder, at + token.size()))
    request.authorization.replace(at, kTokenPlaceholder.size(), token);
  request.body = std::string(Field(input, true));

  const auto before = store.State();
  const server::ApiResponse response = api.Handle(request);

  fuzz::Check(kWireStatuses.count(response.status) == 1, "a status the wire knows");
  const json body = json::parse(response.body, nullptr, /*allow_exceptions=*/false);
  fuzz::Check(body.is_object(), "the answer is a JSON object");
  if (response.status == 200) {
    CheckSuccess(request.path, body);
  } else {
    const auto error = body.find("error");
    fuzz::Check(error != body.end() && error->is_string(), "an error answer has an error text");
  }
  if (response.status >= 400 && response.status < 500) fuzz::Check(store.State() == before, "a 4xx changes nothing");
  fuzz::Check(response.retryAfterSeconds.has_value() == (response.status == 429), "Retry-After with a 429 only");
  return 0;
}
