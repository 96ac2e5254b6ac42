#pragma once
// How strongly the three computer players play: Normal keeps the bots' own
// rules and is what a player gets until they choose otherwise; Expert plays
// strongest.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Common {

enum class BotLevel : std::uint8_t { Easy, Normal, Hard, Expert };

// The level's stored and shown name: "easy", "normal", "hard", "expert".
constexpr const char* BotLevelName(BotLevel level) {
  switch (level) {
    case BotLevel::Easy: return "easy";
    case BotLevel::Hard: return "hard";
    case BotLevel::Expert: return "expert";
    default: return "normal";
  }
}

// The level a name stands for, if any.
constexpr std::optional<BotLevel> ParseBotLevel(std::string_view name) {
  for (BotLevel level : {BotLevel::Easy, BotLevel::Normal, BotLevel::Hard, BotLevel::Expert})
    if (name == BotLevelName(level)) return level;
  return std::nullopt;
}

}  // namespace Common
