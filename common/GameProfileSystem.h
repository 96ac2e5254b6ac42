#pragma once
// The table profiles, the profile of the table being played, and whether the
// start-up login animation has already played in this run.

#include <cstddef>
#include <optional>
#include <vector>

#include "common/GameProfile.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Instance.h"

namespace Common {

class GameProfileSystem : public engine::Component, public engine::ServiceInstance<GameProfileSystem> {
 public:
  // A service with the configured tables.
  explicit GameProfileSystem(engine::Engine& engine);
  // A service with the given tables (tests, other configurations).
  GameProfileSystem(engine::Engine& engine, std::vector<GameProfile> profiles);

  // Claims the instance and checks the table list (logged when ids are not positions).
  void Awake() override;

  // Makes the first profile in list order with this id the current one; an
  // unknown id leaves the current profile as it was (logged).
  void SetCurrentGameProfile(int gameId);
  // The profile of the table being played; nullptr until one is chosen.
  GameProfile* GetCurrentGameProfile();
  // Whether the table at a position of the list is locked for a trophy count:
  // below its unlock count, except the first table, which is always open (a
  // player whose trophies went below zero must still be able to play).
  bool IsLocked(std::size_t position, int trophies) const;
  // The lowest cost of the tables open at a trophy count (the first table's at least).
  int CheapestOpenCost(int trophies) const;

  // Every table, in the order the selection panel pages through them.
  std::vector<GameProfile> allGameProfile;
  // Set when the login animation has completed; later menu visits skip it.
  bool firstLoadDone = false;

 private:
  // Logs what in the list breaks the rule that ids equal positions.
  void CheckProfiles();

  // Position of the current profile, not a pointer: the public list may be replaced or grown.
  std::optional<std::size_t> currentGameProfile;
};

}  // namespace Common
