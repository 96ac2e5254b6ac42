#pragma once
// Tells the player, each time a scene starts, that progress cannot be saved
// while the device's store cannot be written (a read-only file or folder, a
// full disk, no usable file), and once after a game event was lost to a
// failed write: a log line with the reason, and the toast. And once, when
// damage on the disk cost stored progress (a damaged store salvaged in part, a
// value whose check failed), that progress was partly reset.

#include "engine/Component.h"
#include "menu/ToastNotification.h"

namespace Mainmenu {

class SaveWarning final : public engine::Component {
 public:
  // The toast's text.
  static constexpr const char* kMessage = "Progress cannot be saved";
  // The toast's text after damage cost stored progress.
  static constexpr const char* kDamageMessage = "Saved progress was damaged and partly reset";
  // How long it holds: longer than the start screen that covers the first
  // menu start (about 6.2 s), so that it is still seen after it.
  static constexpr float kStaySeconds = 8;

  // Shows its warning on the scene's toast.
  SaveWarning(engine::Engine& e, ToastNotification& toast);

  // Asks the store whether it can save; warns when it cannot.
  void Start() override;

 private:
  ToastNotification& toast_;
};

}  // namespace Mainmenu
