/*
 * Turns a report of won coins into a single text with bars between its fields, and back again.
 * Parse splits the text with Fields, settles the record kind and field count first, and only then
 * checks each value through IsPlainWord and Amount. Serialise checks nothing, so a report with,
 * say, a space in its statistic name is written without complaint but refused when it is read
 * back.
 */
#include "common/WinningReport.h"

#include <charconv>
#include <vector>

namespace Common {
namespace {

constexpr std::size_t kMaxFieldLength = 64;

// Empty fields are kept: "sent||5" gives "sent", "" and "5", and an empty text gives one empty
// field. The views point into text and are valid only as long as its characters are.
std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t bar = text.find('|', start);
    fields.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) return fields;
    start = bar + 1;
  }
}

// A whole decimal number in [min, WinningReport::MaxAmount].
std::optional<int> Amount(std::string_view text, int min) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Comparing end with the end of the text refuses trailing characters: "12x" parses as 12 but
  // stops at the x.
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > WinningReport::MaxAmount)
    return std::nullopt;
  return value;
}

// Letters, digits and dashes only, not empty and not overlong.
bool IsPlainWord(std::string_view text) {
  if (text.empty() || text.size() > kMaxFieldLength) return false;
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!plain) return false;
  }
  return true;
}

}  // namespace

std::string WinningReport::Serialise() const {
  // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) inside
  // libstdc++ on a literal added to a temporary string.
  std::string text = remainingAfterConfirmation ? "confirmed" : "sent";
  for (const std::string& field : {reportId, std::to_string(amount), statisticName}) {
    text += '|';
    text += field;
  }
  if (remainingAfterConfirmation) {
    text += '|';
    text += std::to_string(*remainingAfterConfirmation);
  }
  return text;
}

std::optional<WinningReport> WinningReport::Parse(std::string_view text, std::string& problem) {
  const auto fields = Fields(text);
  const bool confirmed = !fields.empty() && fields[0] == "confirmed";
  // The count is settled here because fields[1] to fields[4] are indexed below without another
  // check.
  if (fields.empty() || (fields[0] != "sent" && !confirmed) || fields.size() != (confirmed ? 5u : 4u)) {
    problem = "not a report record";
    return std::nullopt;
  }
  WinningReport report;
  const auto amount = Amount(fields[2], 1);
  if (!IsPlainWord(fields[1]) || !amount || !IsPlainWord(fields[3])) {
    problem = "a bad identifier, amount or statistic name";
    return std::nullopt;
  }
  report.reportId = fields[1];
  report.amount = *amount;
  report.statisticName = fields[3];
  if (confirmed) {
    // The minimum is 0 here, not 1, because a confirmation may leave no coins waiting.
    report.remainingAfterConfirmation = Amount(fields[4], 0);
    if (!report.remainingAfterConfirmation) {
      problem = "a bad remaining amount";
      return std::nullopt;
    }
  }
  return report;
}

}  // namespace Common
