#pragma once
// The tricks the Expert bot's own play takes in a deal, by how strong its hand
// plays out under the Normal rules: for each game, each number of other seats
// that do not bid by the estimate (strong players, or the player's own seat),
// and the mean of the seat's tricks over deals played out by the Normal rules
// (in quarter tricks), the odds of each count of tricks from 0 to 13. Learned
// by self-play on the rules core (bench/learn_expert_bids.sh writes the
// built-in table from a seed); the bot bids what these odds score best.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace table {

class ExpertBidOdds {
 public:
  // Quarter tricks of the playout mean, from 0 to 13.
  static constexpr int kBins = 53;
  // Other seats that are not known to bid by the estimate: 0 to 3.
  static constexpr int kStrongSeats = 4;
  using Odds = std::array<float, 14>;

  // The bin of a playout mean.
  static int BinOf(double meanTricks);
  // The table built into the game.
  static const ExpertBidOdds& BuiltIn();
  // A table from its text: one line per game, strong seats and bin,
  // "callbreak|callbridge STRONG BIN p0 ... p13", every row present once and
  // summing to 1. Nothing, with the reason in `error`, for any other text.
  static std::optional<ExpertBidOdds> Parse(std::string_view text, std::string& error);

  const Odds& Of(bool callBreak, int strongSeats, int bin) const;

 private:
  std::array<std::array<std::array<Odds, kBins>, kStrongSeats>, 2> odds_{};
};

}  // namespace table
