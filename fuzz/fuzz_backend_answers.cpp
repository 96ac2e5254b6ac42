// The readers of the backend's answers on any body. The first byte picks the
// answer kind ('0' + kind, taken modulo the kinds), the rest is the body:
//   0 login, 1 display-name update, 2 contact-address update, 3 function,
//   4 leaderboard with names and addresses, 5 leaderboard without either,
//   6 leaderboard around the player (names, no addresses), 7 server time,
//   8 analytics delivery, 9 error reason.
// A reader never crashes; an answer it accepts keeps the result's promises
// and, written again in the wire format, reads back the same; a refusal
// gives its reason.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/BackendAnswers.h"
#include "common/UtcTime.h"
#include "fuzz/FuzzCheck.h"

namespace {

using Common::LeaderboardResult;
using nlohmann::json;

constexpr std::uint8_t kKinds = 10;
const std::string kFunction = "SetPlayerWinningCoinAmountInLeaderboard";
const std::string kName = "Lucky";

void CheckRefusal(bool accepted, const std::string& why) {
  if (!accepted) fuzz::Check(!why.empty(), "a refusal gives its reason");
}

bool IsPrintable(const std::string& text, bool spaceAllowed) {
  return std::all_of(text.begin(), text.end(), [&](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u > 0x20 || (spaceAllowed && u == 0x20)) && u < 0x7F;
  });
}

// A time as the wire writes it: four-digit years, and its text reads back the same.
void CheckTime(std::int64_t time) {
  static const std::int64_t earliest = *Common::ParseUtcTime("0000-01-01T00:00:00Z");
  static const std::int64_t latest = *Common::ParseUtcTime("9999-12-31T23:59:59.999Z");
  fuzz::Check(time >= earliest && time <= latest, "a time within the years ISO 8601 text holds");
  fuzz::Check(Common::ParseUtcTime(Common::FormatUtcTime(time)) == time, "a written time reads back the same");
}

// The board in the wire's shape, as the service would have written it.
std::string WriteBoard(const LeaderboardResult& board) {
  json entries = json::array();
  for (const auto& entry : board.entries) {
    json written = {{"position", entry.position}, {"value", entry.statValue}};
    if (entry.displayName) written["display_name"] = *entry.displayName;
    json addresses = json::array();
    for (const auto& address : entry.contactEmailAddresses) addresses.push_back(address ? json(*address) : json());
    written["contact_emails"] = std::move(addresses);
    entries.push_back(std::move(written));
  }
  json body = {{"entries", std::move(entries)}};
  if (board.nextResetUtcMilliseconds) body["next_reset"] = Common::FormatUtcTime(*board.nextResetUtcMilliseconds);
  return body.dump();
}

bool SameBoard(const LeaderboardResult& a, const LeaderboardResult& b) {
  if (a.entries.size() != b.entries.size() || a.nextResetUtcMilliseconds != b.nextResetUtcMilliseconds) return false;
  for (std::size_t i = 0; i < a.entries.size(); ++i) {
    const auto& x = a.entries[i];
    const auto& y = b.entries[i];
    if (x.position != y.position || x.statValue != y.statValue || x.displayName != y.displayName ||
        x.contactEmailAddresses != y.contactEmailAddresses)
      return false;
  }
  return true;
}

void CheckBoard(const std::string& body, bool withNames, bool withAddresses) {
  std::string why;
  const auto board = Common::ReadLeaderboardAnswer(body, withNames, withAddresses, why);
  CheckRefusal(board.has_value(), why);
  if (!board) return;
  // Each entry is an object of the body's text besides the outer one.
  const auto objects = static_cast<std::size_t>(std::count(body.begin(), body.end(), '{'));
  fuzz::Check(board->entries.size() < objects, "no more entries than the body holds objects");
  for (const auto& entry : board->entries) {
    fuzz::Check(entry.position >= 0, "a position of 0 or more");
    if (!withNames) fuzz::Check(!entry.displayName, "no name unless asked for");
    if (!withAddresses) fuzz::Check(entry.contactEmailAddresses.empty(), "no addresses unless asked for");
  }
  if (board->nextResetUtcMilliseconds) CheckTime(*board->nextResetUtcMilliseconds);
  // The JSON parser takes only UTF-8 texts, so writing them again changes nothing.
  const std::string written = WriteBoard(*board);
  std::string again;
  const auto reread = Common::ReadLeaderboardAnswer(written, withNames, withAddresses, again);
  fuzz::Check(reread.has_value(), "a written board reads back");
  fuzz::Check(SameBoard(*board, *reread), "a written board reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto kind = static_cast<std::uint8_t>(data[0] - '0') % kKinds;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string why;
  switch (kind) {
    case 0: {
      const auto login = Common::ReadLoginAnswer(body, why);
      CheckRefusal(login.has_value(), why);
      if (!login) break;
      fuzz::Check(!login->token.empty() && login->token.size() <= 512 && IsPrintable(login->token, false),
                  "a token fit for a header");
      fuzz::Check(!login->result.playerId.empty(), "a player id");
      break;
    }
    case 1: {
      const auto name = Common::ReadDisplayNameAnswer(body, kName, why);
      CheckRefusal(name.has_value(), why);
      if (name) fuzz::Check(name->displayName == kName, "the name as sent");
      break;
    }
    case 2:
      CheckRefusal(Common::ReadContactEmailAnswer(body, why).has_value(), why);
      break;
    case 3: {
      const auto function = Common::ReadFunctionAnswer(body, kFunction, why);
      CheckRefusal(function.has_value(), why);
      if (function) fuzz::Check(function->functionName == kFunction, "the function as called");
      break;
    }
    case 4: CheckBoard(body, true, true); break;
    case 5: CheckBoard(body, false, false); break;
    case 6: CheckBoard(body, true, false); break;
    case 7: {
      const auto time = Common::ReadServerTimeAnswer(body, why);
      CheckRefusal(time.has_value(), why);
      if (!time) break;
      CheckTime(time->utcMilliseconds);
      std::string again;
      const auto reread =
          Common::ReadServerTimeAnswer(json{{"now", Common::FormatUtcTime(time->utcMilliseconds)}}.dump(), again);
      fuzz::Check(reread && reread->utcMilliseconds == time->utcMilliseconds, "a written time answer reads back");
      break;
    }
    case 8: {
      const auto analytics = Common::ReadAnalyticsAnswer(body, why);
      CheckRefusal(analytics.has_value(), why);
      if (analytics) {
        fuzz::Check(analytics->accepted >= 0, "an accepted count of 0 or more");
        for (const auto& refused : analytics->refused) {
          fuzz::Check(refused.index >= 0, "a refused event's place of 0 or more");
          fuzz::Check(refused.reason.size() <= 120 && IsPrintable(refused.reason, true), "a refusal's reason fit for the log");
        }
        // Written again as the service would write it, it reads back the same.
        if (analytics->itemized) {
          json refused = json::array();
          for (const auto& event : analytics->refused) refused.push_back({{"index", event.index}, {"reason", event.reason}});
          std::string again;
          const auto back = Common::ReadAnalyticsAnswer(
              json{{"accepted", analytics->accepted}, {"stored", analytics->stored}, {"refused", refused}}.dump(), again);
          fuzz::Check(back && back->stored == analytics->stored && back->refused.size() == analytics->refused.size(),
                      "an itemized answer reads back the same");
        }
      }
      break;
    }
    default: {
      const std::string reason = Common::ReadErrorReason(body);
      fuzz::Check(reason.size() <= 120 && IsPrintable(reason, true), "a reason fit for the log");
      break;
    }
  }
  return 0;
}
