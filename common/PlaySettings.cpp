/*
 * Holds the chosen bots' level and game speed, loading them from the store on waking and writing
 * each back as text when it is set. Levels given to single seats live only in memory and take
 * precedence in LevelOfSeat.
 */
#include "common/PlaySettings.h"

namespace Common {

namespace {

// The stored forms of kGameSpeeds, in the same order.
constexpr std::array<const char*, 4> kSpeedNames{"1", "1.5", "2", "3"};

// The place of a speed in kGameSpeeds, if it is offered.
std::optional<std::size_t> SpeedIndex(double speed) {
  // Exact comparison works because 1, 1.5, 2 and 3 are all represented exactly in a double.
  for (std::size_t i = 0; i < PlaySettings::kGameSpeeds.size(); ++i)
    if (PlaySettings::kGameSpeeds[i] == speed) return i;
  return std::nullopt;
}

}  // namespace

PlaySettings::PlaySettings(engine::Engine& engine) : engine::Component(engine) {}

void PlaySettings::Awake() {
  // A copy that fails to claim the instance stops here without reading the store.
  if (!ClaimInstance(this)) return;
  LoadBotLevel();
  LoadGameSpeed();
}

void PlaySettings::ReloadFromStore() {
  // Reset first, because the loaders leave a field as it is when its key is absent or damaged, and
  // the old choice would survive.
  botLevel_ = BotLevel::Normal;
  gameSpeed_ = 1;
  LoadBotLevel();
  LoadGameSpeed();
}

void PlaySettings::LoadBotLevel() {
  auto& store = engine_.Store();
  if (!store.HasKey(BotLevelKey)) return;
  const auto stored = store.GetString(BotLevelKey);
  const auto level = stored ? ParseBotLevel(*stored) : std::nullopt;
  if (!level) {
    engine_.log.Error("BotLevelKey does not hold easy, normal, hard or expert; the bots play at normal");
    return;
  }
  botLevel_ = *level;
}

void PlaySettings::LoadGameSpeed() {
  auto& store = engine_.Store();
  if (!store.HasKey(GameSpeedKey)) return;
  const auto stored = store.GetString(GameSpeedKey);
  if (stored) {
    for (std::size_t i = 0; i < kSpeedNames.size(); ++i) {
      // Only the exact text matches: "1.5" is at index 1 and gives kGameSpeeds[1], while "1.50"
      // ends in the error below.
      if (*stored == kSpeedNames[i]) {
        gameSpeed_ = kGameSpeeds[i];
        return;
      }
    }
  }
  engine_.log.Error("GameSpeedKey does not hold 1, 1.5, 2 or 3; the game runs at its own pace");
}

void PlaySettings::SetBotLevel(BotLevel level) {
  botLevel_ = level;
  engine_.Store().SetString(BotLevelKey, BotLevelName(level));
  engine_.log.Info(std::string("settings: bots' level ") + BotLevelName(level));
}

bool PlaySettings::SetGameSpeed(double speed) {
  if (!SpeedIndex(speed)) {
    engine_.log.Error("settings: game speed " + std::to_string(speed) + " is not offered; keeping " +
                      GameSpeedName(gameSpeed_));
    return false;
  }
  gameSpeed_ = speed;
  engine_.Store().SetString(GameSpeedKey, GameSpeedName(speed));
  engine_.log.Info(std::string("settings: game speed ") + GameSpeedName(speed));
  return true;
}

void PlaySettings::SetSeatLevel(int seat, BotLevel level) {
  if (seat < 0 || seat >= static_cast<int>(seatLevels_.size())) {
    engine_.log.Error("settings: no seat " + std::to_string(seat) + " to give a level");
    return;
  }
  seatLevels_[static_cast<std::size_t>(seat)] = level;
}

// A seat without its own level, or outside 0 to 3, follows botLevel_ at the time of the call, so a
// later SetBotLevel reaches it too.
BotLevel PlaySettings::LevelOfSeat(int seat) const {
  if (seat >= 0 && seat < static_cast<int>(seatLevels_.size())) {
    if (const auto& own = seatLevels_[static_cast<std::size_t>(seat)]) return *own;
  }
  return botLevel_;
}

// A speed that is not offered is named "1".
const char* PlaySettings::GameSpeedName(double speed) {
  const auto index = SpeedIndex(speed);
  return index ? kSpeedNames[*index] : kSpeedNames[0];
}

}  // namespace Common
