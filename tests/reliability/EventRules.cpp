#include "tests/reliability/EventRules.h"

#include <optional>

namespace reliability {
namespace {

constexpr const char* kSavedGame[] = {"P1CBDScore", "P2CBDScore", "P3CBDScore", "P4CBDScore", "CBDRoundNoKey"};

// The integer under key, if one is stored.
std::optional<long long> Int(const Progress& progress, const char* key) {
  const auto it = progress.values.find(key);
  if (it == progress.values.end() || it->second.rfind("i:", 0) != 0) return std::nullopt;
  return std::stoll(it->second.substr(2));
}

bool Changed(const Progress& from, const Progress& to, const char* key) {
  const auto a = from.values.find(key);
  const auto b = to.values.find(key);
  if (a == from.values.end() || b == to.values.end()) return (a == from.values.end()) != (b == to.values.end());
  return a->second != b->second;
}

// How much the integer under key rose (absent counts as 0).
long long Rise(const Progress& from, const Progress& to, const char* key) {
  return Int(to, key).value_or(0) - Int(from, key).value_or(0);
}

// How many of the saved game's five keys are stored.
int SavedKeys(const Progress& progress) {
  int n = 0;
  for (const char* key : kSavedGame) n += progress.values.count(key) ? 1 : 0;
  return n;
}

}  // namespace

std::string BrokenEvent(const Progress& from, const Progress& to) {
  const long long coins = Rise(from, to, "CoinKey");
  const long long waiting = Rise(from, to, "VelmarWinningAmountKey");
  const bool trophies = Changed(from, to, "TrophyKey");
  const bool bonusDay = Changed(from, to, "DailyBonusAmountKey");
  // Won coins wait with the balance that received them (a first-run balance may come with them).
  if (waiting > 0 && !(coins >= waiting && trophies)) return "winnings waiting without their coins and trophies";
  // Coins come in with a game's end (its trophies) or a daily bonus (its day); a first run's balance has no earlier value.
  if (coins > 0 && from.values.count("CoinKey") && !trophies && !bonusDay) return "coins paid without the event that pays them";
  if (bonusDay && coins <= 0) return "a daily bonus's day stored without its coins";
  const int saved = SavedKeys(to);
  if (saved != 0 && saved != 5) return "a Call Bridge game saved in part";
  for (const char* key : kSavedGame)
    if (saved == 5 && SavedKeys(from) == 5 && Changed(from, to, key) && !Changed(from, to, "CBDRoundNoKey"))
      return "a Call Bridge deal saved without its deal counter";
  // A game's end pays trophies and removes the saved game in the same step.
  if (trophies && SavedKeys(from) == 5 && saved == 5) return "a Call Bridge game's prizes paid while it stays saved";
  if (to.HoldsAnEndedGame()) return "a Call Bridge game that had ended is saved";
  return "";
}

}  // namespace reliability
