/*
 * Keeps the player's avatar index and name in the engine's store and tells listeners about them.
 * LoadPlayerAvatarAtStart restores the avatar, then the name; where the stored value is missing or
 * unusable, a default avatar or a random guest name is written in its place. Restored and newly
 * chosen avatars both pass through OnAvatarClick, which checks, stores and announces them.
 * Listeners must be connected before the load to hear its events.
 */
#include "common/AvatarProfileSystem.h"

#include <optional>
#include <string>

namespace Common {
namespace {

constexpr int kAvatarCount = 16;
constexpr const char* kDigits = "0123456789";
constexpr const char* kLetters = "qwertyuioplkjhgfdsazxcvbnm";

// Whether a name shows anything: an empty or all-blank name cannot be displayed.
bool IsShowableName(const std::string& name) { return name.find_first_not_of(" \t\r\n") != std::string::npos; }

}  // namespace

AvatarProfileSystem::AvatarProfileSystem(engine::Engine& engine) : engine::Component(engine) {
  // Builds "avatar/0" to "avatar/15". The store keeps only the position in this list, so changing
  // the order would change the picture of players who have already chosen.
  for (int i = 0; i < kAvatarCount; ++i) allAvatars.push_back("avatar/" + std::to_string(i));
}

void AvatarProfileSystem::Awake() { ClaimInstance(this); }

void AvatarProfileSystem::LoadPlayerAvatarAtStart() {
  LoadAvatar();
  LoadName();
}

void AvatarProfileSystem::LoadAvatar() {
  if (const auto stored = StoredAvatarIndex()) {
    OnAvatarClick(*stored);
    playerCurrentSelectedAvatarIndex = *stored;
    return;
  }
  OnAvatarClick(DefaultAvatarIndex);
  engine_.Store().SetInt(PlayerAvatarKey, DefaultAvatarIndex);
  playerCurrentSelectedAvatarIndex = DefaultAvatarIndex;
}

void AvatarProfileSystem::LoadName() {
  // A missing key leads straight to a guest name with nothing logged; an existing key goes through
  // StoredName, which logs an unusable value.
  const bool stored = engine_.Store().HasKey(PlayerNameKey);
  if (stored) {
    // Read even without listeners, so that a damaged name is repaired now
    // rather than sent to the backend at the first login.
    if (const auto name = StoredName()) {
      if (AvatarNameEvent.HasHandlers()) AvatarNameEvent.Emit(*name);
      return;
    }
  }
  const std::string name = GenerateGuestName();
  // Written back so that the next load finds this name instead of making another random one.
  engine_.Store().SetString(PlayerNameKey, name);
  if (AvatarNameEvent.HasHandlers()) AvatarNameEvent.Emit(name);
}

void AvatarProfileSystem::OnAvatarClick(int index) {
  // A wrong index, such as -1 or 16, is replaced and not rejected: the default is then stored and
  // announced like a real choice.
  if (!IsAvatarIndex(index)) {
    engine_.log.Error("Avatar index " + std::to_string(index) + " is not in the avatar list; avatar " +
                      std::to_string(DefaultAvatarIndex) + " is used");
    index = DefaultAvatarIndex;
  }
  playerCurrentSelectedAvatarIndex = index;
  engine_.Store().SetInt(PlayerAvatarKey, index);
  // Sent last, so a handler that reads the store or the current index already sees the new choice.
  if (AvatarChangeEvent.HasHandlers()) AvatarChangeEvent.Emit(AvatarPicture(index));
}

bool AvatarProfileSystem::IsAvatarIndex(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < allAvatars.size();
}

std::string AvatarProfileSystem::AvatarPicture(int index) const {
  if (IsAvatarIndex(index)) return allAvatars[static_cast<std::size_t>(index)];
  if (IsAvatarIndex(DefaultAvatarIndex)) return allAvatars[DefaultAvatarIndex];
  return {};  // the list is configured with at least four pictures; never worth a crash
}

std::string AvatarProfileSystem::GenerateGuestName() {
  std::string name = "Guest";
  // The bounds must match the lengths of kDigits and kLetters, 10 and 26. Picks of 4, 0 and 7 give
  // "Guest4q7".
  name += kDigits[engine_.random.Range(0, 10)];
  name += kLetters[engine_.random.Range(0, 26)];
  name += kDigits[engine_.random.Range(0, 10)];
  return name;
}

std::optional<int> AvatarProfileSystem::StoredAvatarIndex() const {
  const auto& store = engine_.Store();
  if (!store.HasKey(PlayerAvatarKey)) return std::nullopt;
  // The upper bound follows the list, 16 - 1 = 15 as built, so a shorter list makes higher saved
  // indices unusable.
  const auto index = store.GetInt(PlayerAvatarKey, {0, static_cast<int>(allAvatars.size()) - 1});
  if (!index) {
    engine_.log.Error("AvatarKey does not hold an index of the avatar list; avatar " +
                      std::to_string(DefaultAvatarIndex) + " is used");
    return std::nullopt;
  }
  return index;
}

std::optional<std::string> AvatarProfileSystem::StoredName() const {
  auto name = engine_.Store().GetString(PlayerNameKey);
  if (!name) {
    engine_.log.Error("NameKey does not hold a text; a new guest name is made");
    return std::nullopt;
  }
  // Only a wholly blank name is refused; blanks around other characters are kept, as nothing is
  // trimmed.
  if (!IsShowableName(*name)) {
    engine_.log.Error("The stored name is empty; a new guest name is made");
    return std::nullopt;
  }
  return name;
}

}  // namespace Common
