/*
 * Turns the text table of trick odds into a fixed array and looks rows up in it. Parse checks each
 * line as it reads it and returns a table only when the whole text is valid; BuiltIn keeps one
 * parsed copy for the program's lifetime. Callers turn a playout mean into a bin with BinOf and
 * pass that bin to Of.
 */
#include "table/ExpertBidOdds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "table/ExpertBidOddsData.h"

namespace table {

int ExpertBidOdds::BinOf(double meanTricks) {
  // Rounds to the nearest quarter trick: 3.3 gives 13.2 and so bin 13, and a mean of 13 gives 52,
  // the last bin.
  return std::clamp(static_cast<int>(std::lround(meanTricks * 4)), 0, kBins - 1);
}

const ExpertBidOdds& ExpertBidOdds::BuiltIn() {
  // Parsed once, on the first call; later calls return the same object.
  static const ExpertBidOdds odds = [] {
    std::string error;
    auto parsed = Parse(kExpertBidOddsText, error);
    // The text is the game's own, checked by its tests: an empty table would only bid low.
    return parsed ? *parsed : ExpertBidOdds{};
  }();
  return odds;
}

std::optional<ExpertBidOdds> ExpertBidOdds::Parse(std::string_view text, std::string& error) {
  ExpertBidOdds table;
  // Marks the rows already read, which catches repeats during the loop and gaps after it. A full
  // text has 2 x 4 x 53 = 424 rows.
  std::array<std::array<std::array<bool, kBins>, kStrongSeats>, 2> seen{};
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Comments and blank lines count too, so the number in an error matches the line in the text.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string game;
    int strong = -1, bin = -1;
    fields >> game >> strong >> bin;
    const int g = game == "callbreak" ? 0 : game == "callbridge" ? 1 : -1;
    if (!fields || g < 0 || strong < 0 || strong >= kStrongSeats || bin < 0 || bin >= kBins) {
      error = "line " + std::to_string(number) + ": not a game, a number of strong seats and a bin";
      return std::nullopt;
    }
    auto& row = table.odds_[static_cast<std::size_t>(g)][static_cast<std::size_t>(strong)][static_cast<std::size_t>(bin)];
    double sum = 0;
    for (float& p : row) {
      fields >> p;
      if (!fields || !std::isfinite(p) || p < 0) {
        error = "line " + std::to_string(number) + ": needs 14 odds, none below 0";
        return std::nullopt;
      }
      sum += p;
    }
    std::string rest;
    // Catches a fifteenth field of any kind, while trailing spaces pass.
    if (fields >> rest) {
      error = "line " + std::to_string(number) + ": more than 14 odds";
      return std::nullopt;
    }
    if (std::abs(sum - 1) > 1e-3) {
      error = "line " + std::to_string(number) + ": the 14 odds must sum to 1";
      return std::nullopt;
    }
    auto& once = seen[static_cast<std::size_t>(g)][static_cast<std::size_t>(strong)][static_cast<std::size_t>(bin)];
    if (once) {
      error = "line " + std::to_string(number) + ": a row given twice";
      return std::nullopt;
    }
    once = true;
  }
  for (const auto& game : seen)
    for (const auto& strong : game)
      if (std::find(strong.begin(), strong.end(), false) != strong.end()) {
        error = "a row is missing";
        return std::nullopt;
      }
  return table;
}

const ExpertBidOdds::Odds& ExpertBidOdds::Of(bool callBreak, int strongSeats, int bin) const {
  // Out-of-range arguments use the nearest row, so 5 strong seats read the row for 3.
  return odds_[callBreak ? 0 : 1][static_cast<std::size_t>(std::clamp(strongSeats, 0, kStrongSeats - 1))]
              [static_cast<std::size_t>(std::clamp(bin, 0, kBins - 1))];
}

}  // namespace table
