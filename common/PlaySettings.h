#pragma once
// The player's two choices of how a table plays: the bots' level and the game
// speed, each stored under a key of its own and written at once on a change.
// The simulator may also give single seats a level of their own for one run
// (never stored): seats 1 to 3 are the bots, seat 0 the autoplayer that takes
// the human's place.

#include <array>
#include <optional>
#include <string>

#include "common/BotLevel.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Instance.h"

namespace Common {

class PlaySettings final : public engine::Component, public engine::ServiceInstance<PlaySettings> {
 public:
  // The game speeds offered, slowest first; 1 is the table's own pace.
  static constexpr std::array<double, 4> kGameSpeeds{1, 1.5, 2, 3};

  // A service that reads its choices when it wakes.
  explicit PlaySettings(engine::Engine& engine);

  // Claims the instance, then reads both stored choices.
  void Awake() override;
  // Reads both choices again (an absent one is the default); the seats' own levels stay.
  void ReloadFromStore() override;

  // The bots' level chosen; Normal until the player chooses.
  BotLevel GetBotLevel() const { return botLevel_; }
  // Chooses the bots' level and stores it.
  void SetBotLevel(BotLevel level);
  // The game speed chosen, one of kGameSpeeds; 1 until the player chooses.
  double GetGameSpeed() const { return gameSpeed_; }
  // Chooses a game speed and stores it; false (logged, nothing changed) for a
  // speed that is not offered.
  bool SetGameSpeed(double speed);

  // Gives one seat (0 to 3) a level of its own for this run; not stored.
  void SetSeatLevel(int seat, BotLevel level);
  // The seat's own level if it has one, else the level chosen.
  BotLevel LevelOfSeat(int seat) const;

  // The speed's stored form: "1", "1.5", "2", "3".
  static const char* GameSpeedName(double speed);

 private:
  // Reads BotLevelKey; an absent key is Normal, a damaged one is logged and read as Normal.
  void LoadBotLevel();
  // Reads GameSpeedKey; an absent key is 1, a damaged one is logged and read as 1.
  void LoadGameSpeed();

  // Key of the stored bots' level, by its name ("easy", "normal", "hard").
  const std::string BotLevelKey = "BotLevelKey";
  // Key of the stored game speed, by its stored form.
  const std::string GameSpeedKey = "GameSpeedKey";
  // The choices as read or last chosen.
  BotLevel botLevel_ = BotLevel::Normal;
  double gameSpeed_ = 1;
  // The simulator's levels for single seats.
  std::array<std::optional<BotLevel>, 4> seatLevels_{};
};

}  // namespace Common
