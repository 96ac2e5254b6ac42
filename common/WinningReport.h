#pragma once
// One report of won coins to a leaderboard statistic, kept on the device from
// just before it is first sent until its confirmation has been booked. Stored
// as one text, so that each change of it is a single store write.

#include <optional>
#include <string>
#include <string_view>

namespace Common {

struct WinningReport {
  // Above this, a stored amount of coins is damage, not winnings.
  static constexpr int MaxAmount = 1'000'000'000;

  // Sent with every repeat of the report, so the service applies it once.
  std::string reportId;
  // Coins the report adds.
  int amount = 0;
  // The statistic (league) that receives them: the league when first sent.
  std::string statisticName;
  // Set once the service confirmed the report: the waiting coins left after it.
  std::optional<int> remainingAfterConfirmation;

  // The stored text: "sent|id|amount|statistic" or "confirmed|id|amount|statistic|remaining".
  std::string Serialise() const;
  // Reads a stored text; nullopt, with the reason in problem, when it is malformed.
  static std::optional<WinningReport> Parse(std::string_view text, std::string& problem);
};

}  // namespace Common
