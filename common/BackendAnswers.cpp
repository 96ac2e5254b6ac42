/*
 * Turns the text of a backend answer into a typed result, or into nullopt with a reason in why.
 * The answer readers hand a lambda to Checked, which parses the body, runs the lambda on the
 * object and catches what it throws. Helpers such as Text, Flag and Integer throw Malformed at the
 * first field that does not fit, so a caller gets a complete result or none. ReadErrorReason works
 * outside Checked and answers an unusable body with an empty text. No state is kept between calls.
 */
#include "common/BackendAnswers.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "common/UtcTime.h"

namespace Common {
namespace {

using Json = nlohmann::json;

// An answer that does not have the shape of the wire format.
struct Malformed {
  // Made of fixed wording, field names and indexes, with no text from the body, so Checked passes
  // it on without Printable.
  std::string why;
};

// The most characters of the service's own reason kept for the log.
constexpr std::size_t kMaxReasonLength = 120;
// The longest session token taken: far beyond the 64 characters the service hands out.
constexpr std::size_t kMaxTokenLength = 512;

Json ParseObject(const std::string& body) {
  // With exceptions off, a syntax error yields a discarded value, which has to be tested before
  // the object check to get its own reason.
  Json value = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) throw Malformed{"it is not JSON"};
  if (!value.is_object()) throw Malformed{"it is not a JSON object"};
  return value;
}

// The returned reference points into object, so it may be used only while object lives. where is
// the path put before the name in a reason, such as "entries[2].".
const Json& Member(const Json& object, const char* name, const std::string& where) {
  const auto found = object.find(name);
  if (found == object.end()) throw Malformed{where + name + " is missing"};
  return *found;
}

std::string Text(const Json& object, const char* name, const std::string& where = {}) {
  const Json& value = Member(object, name, where);
  if (!value.is_string()) throw Malformed{where + name + " is not a text"};
  return value.get<std::string>();
}

// Absent or null: nullopt.
std::optional<std::string> OptionalText(const Json& object, const char* name, const std::string& where) {
  const auto found = object.find(name);
  if (found == object.end() || found->is_null()) return std::nullopt;
  if (!found->is_string()) throw Malformed{where + name + " is not a text"};
  return found->get<std::string>();
}

bool Flag(const Json& object, const char* name, const std::string& where = {}) {
  const Json& value = Member(object, name, where);
  if (!value.is_boolean()) throw Malformed{where + name + " is not true or false"};
  return value.get<bool>();
}

// A whole number within [lowest, highest]; a fraction or a number beyond the range is refused.
std::int64_t Integer(const Json& object, const char* name, std::int64_t lowest, std::int64_t highest,
                     const std::string& where = {}) {
  // The library stores a whole number without a minus sign as unsigned and one with it as signed,
  // hence two branches. Callers pass a lowest of 0 or INT_MIN, so the unsigned branch needs only
  // the upper check.
  const Json& value = Member(object, name, where);
  const std::string range = where + name + " is out of range";
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    // Compared as unsigned before the cast: 9223372036854775808 would otherwise turn negative and
    // slip under highest. A negative highest is tested first because its cast would give a huge
    // limit.
    if (highest < 0 || number > static_cast<std::uint64_t>(highest)) throw Malformed{range};
    return static_cast<std::int64_t>(number);
  }
  // A number written as 3.0 is stored as floating point and refused here, even though its value is
  // whole.
  if (!value.is_number_integer()) throw Malformed{where + name + " is not a whole number"};
  const auto number = value.get<std::int64_t>();
  if (number < lowest || number > highest) throw Malformed{range};
  return number;
}

std::int64_t Time(const Json& object, const char* name) {
  const auto time = ParseUtcTime(Text(object, name));
  if (!time) throw Malformed{std::string(name) + " is not an ISO 8601 UTC time"};
  return *time;
}

// Reads the body's object with read, turning the checks' failures (and any
// JSON library error) into why.
template <class Result, class Read>
std::optional<Result> Checked(const std::string& body, std::string& why, Read read) {
  // Malformed does not derive from std::exception, so it needs its own handler. why is written
  // only on failure; after a success it keeps what the caller had in it.
  try {
    return read(ParseObject(body));
  } catch (const Malformed& malformed) {
    why = malformed.why;
  } catch (const std::exception& error) {
    // This message comes from a library, so it is reduced to printable characters and cut before
    // it reaches a log.
    why = Printable(error.what());
  }
  return std::nullopt;
}

// Optional fields are checked even when the caller does not want them, so a display_name that is a
// number refuses the answer with withName false too.
LeaderboardEntry ReadEntry(const Json& value, std::size_t index, bool withName, bool withAddresses) {
  const std::string where = "entries[" + std::to_string(index) + "].";
  if (!value.is_object()) throw Malformed{"entries[" + std::to_string(index) + "] is not an object"};
  LeaderboardEntry entry;
  entry.position = static_cast<int>(Integer(value, "position", 0, INT_MAX, where));
  entry.statValue = static_cast<int>(Integer(value, "value", INT_MIN, INT_MAX, where));
  const auto name = OptionalText(value, "display_name", where);
  if (withName) entry.displayName = name;
  const auto addresses = value.find("contact_emails");
  if (addresses == value.end() || addresses->is_null()) return entry;
  if (!addresses->is_array()) throw Malformed{where + "contact_emails is not a list"};
  std::vector<std::optional<std::string>> kept;
  for (const Json& address : *addresses) {
    // A null address keeps its place as an empty element: a list of one text and one null gives
    // two elements, the second without a value.
    if (address.is_null()) kept.emplace_back();
    else if (address.is_string()) kept.emplace_back(address.get<std::string>());
    else throw Malformed{where + "contact_emails holds something other than a text"};
  }
  if (withAddresses) entry.contactEmailAddresses = std::move(kept);
  return entry;
}

// One bad entry refuses the whole leaderboard, since the exception leaves the loop and the partly
// filled result is dropped.
LeaderboardResult ReadLeaderboard(const Json& object, bool withNames, bool withAddresses) {
  const Json& entries = Member(object, "entries", {});
  if (!entries.is_array()) throw Malformed{"entries is not a list"};
  LeaderboardResult result;
  for (std::size_t i = 0; i < entries.size(); ++i)
    result.entries.push_back(ReadEntry(entries[i], i, withNames, withAddresses));
  const auto reset = object.find("next_reset");
  // A missing or null next_reset means no reset, but one that is present must be a valid time or
  // the answer is refused.
  if (reset != object.end() && !reset->is_null()) result.nextResetUtcMilliseconds = Time(object, "next_reset");
  return result;
}

// A token fit for a header: printable ASCII without spaces, of a sane length.
bool IsUsableToken(const std::string& token) {
  if (token.empty() || token.size() > kMaxTokenLength) return false;
  // Bytes from 0x80 up fail on every platform: where char is signed they are negative and caught
  // by the first test, elsewhere by the second.
  for (const char c : token)
    if (c <= 0x20 || c >= 0x7F) return false;
  return true;
}

}  // namespace

std::optional<LoginAnswer> ReadLoginAnswer(const std::string& body, std::string& why) {
  return Checked<LoginAnswer>(body, why, [](const Json& answer) {
    LoginAnswer login;
    login.token = Text(answer, "token");
    // The reason leaves out the token itself, because why is meant for the log.
    if (!IsUsableToken(login.token)) throw Malformed{"token is not a usable session token"};
    login.result.playerId = Text(answer, "player_id");
    if (login.result.playerId.empty()) throw Malformed{"player_id is empty"};
    login.result.newlyCreated = Flag(answer, "created");
    return login;
  });
}

std::optional<DisplayNameResult> ReadDisplayNameAnswer(const std::string& body, const std::string& displayName,
                                                       std::string& why) {
  // The name comes from the request, not from the answer. Checked still parses the body first, so
  // one that is not a JSON object is refused.
  return Checked<DisplayNameResult>(body, why, [&](const Json&) { return DisplayNameResult{displayName}; });
}

std::optional<ContactEmailResult> ReadContactEmailAnswer(const std::string& body, std::string& why) {
  return Checked<ContactEmailResult>(body, why, [](const Json&) { return ContactEmailResult{}; });
}

std::optional<FunctionResult> ReadFunctionAnswer(const std::string& body, const std::string& functionName,
                                                 std::string& why) {
  // Flag is called for its check alone: a missing or non-boolean applied refuses the answer, while
  // true and false give the same result.
  return Checked<FunctionResult>(body, why, [&](const Json& answer) {
    Flag(answer, "applied");  // false only says a repeated report was not counted again
    return FunctionResult{functionName};
  });
}

std::optional<LeaderboardResult> ReadLeaderboardAnswer(const std::string& body, bool withNames, bool withAddresses,
                                                       std::string& why) {
  return Checked<LeaderboardResult>(
      body, why, [&](const Json& answer) { return ReadLeaderboard(answer, withNames, withAddresses); });
}

std::optional<ServerTimeResult> ReadServerTimeAnswer(const std::string& body, std::string& why) {
  return Checked<ServerTimeResult>(body, why, [](const Json& answer) { return ServerTimeResult{Time(answer, "now")}; });
}

std::optional<AnalyticsBatchResult> ReadAnalyticsAnswer(const std::string& body, std::string& why) {
  return Checked<AnalyticsBatchResult>(body, why, [](const Json& answer) {
    AnalyticsBatchResult result;
    result.accepted = static_cast<int>(Integer(answer, "accepted", 0, INT_MAX));
    const auto stored = answer.find("stored");
    const auto refused = answer.find("refused");
    // Either list makes the answer itemized, and then both are required: {"accepted": 2, "stored":
    // ["a", "b"]} is refused because refused is missing. With neither, only the count is returned.
    result.itemized = stored != answer.end() || refused != answer.end();
    if (!result.itemized) return result;
    if (stored == answer.end() || !stored->is_array()) throw Malformed{"stored is not a list"};
    if (refused == answer.end() || !refused->is_array()) throw Malformed{"refused is not a list"};
    for (const Json& id : *stored) {
      if (!id.is_string()) throw Malformed{"stored holds something other than ids"};
      result.stored.push_back(id.get<std::string>());
    }
    for (const Json& item : *refused) {
      if (!item.is_object()) throw Malformed{"refused holds something other than events"};
      // The index is checked against the range of an int only, as the size of the batch is not
      // known here. The reason is made printable because it is the service's own text.
      result.refused.push_back({static_cast<int>(Integer(item, "index", 0, INT_MAX, "refused[].")),
                                Printable(Text(item, "reason", "refused[]."))});
    }
    return result;
  });
}

std::string ReadErrorReason(const std::string& body) {
  const Json answer = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  // A discarded parse result is not an object either, so this one test also covers a body that is
  // not JSON.
  if (!answer.is_object()) return {};
  const auto error = answer.find("error");
  if (error == answer.end() || !error->is_string()) return {};
  return Printable(error->get<std::string>());
}

std::string Printable(const std::string& text) {
  std::string clean;
  for (const char c : text) {
    if (clean.size() >= kMaxReasonLength) break;
    // Where char is signed, bytes from 0x80 up would be negative; the cast gives them their value
    // from 128 to 255.
    const auto u = static_cast<unsigned char>(c);
    clean.push_back(u >= 0x20 && u < 0x7F ? c : '?');
  }
  return clean;
}

}  // namespace Common
