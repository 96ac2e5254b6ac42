#pragma once
// The player's avatar (one picture of a fixed list) and display name, kept on
// the device and announced to the profile panel through two events.

#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Instance.h"
#include "engine/Signal.h"

namespace Common {

class AvatarProfileSystem : public engine::Component, public engine::ServiceInstance<AvatarProfileSystem> {
 public:
  // The default avatar, also shown for any index outside the list.
  static constexpr int DefaultAvatarIndex = 3;

  // A service with the configured avatars "avatar/0" .. "avatar/15".
  explicit AvatarProfileSystem(engine::Engine& engine);

  // Claims the instance; avatar and name load when the profile panel asks.
  void Awake() override;

  // Applies the stored avatar (or the default) and delivers the stored name
  // (or a new guest name); bad stored values are replaced, with a log line.
  void LoadPlayerAvatarAtStart();
  // Chooses an avatar: stores the index and announces its picture. An index
  // outside the list chooses the default avatar instead (logged).
  void OnAvatarClick(int index);
  // The picture of an avatar index; the default avatar's for one outside the list.
  std::string AvatarPicture(int index) const;
  // Whether index is a position in allAvatars.
  bool IsAvatarIndex(int index) const;
  // "Guest" and a digit, a lower-case letter and a digit, drawn from the engine's random source.
  std::string GenerateGuestName();

  // Key of the stored avatar index.
  static constexpr const char* PlayerAvatarKey = "AvatarKey";
  // Key of the stored display name (also read by the backend at the first login).
  static constexpr const char* PlayerNameKey = "NameKey";
  // Raised with the picture of a newly applied avatar.
  engine::Signal<const std::string&> AvatarChangeEvent;
  // Raised with the display name when it is loaded or generated.
  engine::Signal<const std::string&> AvatarNameEvent;
  // Picture names of all avatars; an avatar index is a position here.
  std::vector<std::string> allAvatars;
  // Index of the chosen avatar.
  int playerCurrentSelectedAvatarIndex = DefaultAvatarIndex;

 private:
  // The stored avatar index if it is usable; nullopt (logged when damaged) otherwise.
  std::optional<int> StoredAvatarIndex() const;
  // The stored name if it is usable; nullopt (logged when damaged) otherwise.
  std::optional<std::string> StoredName() const;
  // Applies the stored or default avatar.
  void LoadAvatar();
  // Delivers the stored name or makes, stores and delivers a guest name.
  void LoadName();
};

}  // namespace Common
