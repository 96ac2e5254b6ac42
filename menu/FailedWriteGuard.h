#pragma once
// The one rule for a write that fails (a full or failing disk): the game event
// it belonged to did not happen, on screen as on disk. From the failure on,
// every write is held, so that nothing of what memory still holds can reach
// the disk in parts; on the next turn, once the failed step has unwound, the
// writes are let through again, every service reads its state back from the
// store, and the scene closes to the main menu (a table is left, the menu is
// opened afresh), where "Progress cannot be saved" says why. What waited for
// the failed batch to be stored (a winnings report, an analytics move, the
// table watch's record of the event) was dropped with it by the store.
// A write that fails while the menu starts (or before any scene) changed
// nothing the menu shows from memory: the services are reloaded, and the menu
// is not opened again, or a store that can never be written would reopen it
// for ever.

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Instance.h"
#include "engine/Signal.h"

namespace Mainmenu {

class FailedWriteGuard final : public engine::Component, public engine::ServiceInstance<FailedWriteGuard> {
 public:
  using Component::Component;

  // Becomes the instance and listens to the store's failed writes.
  void Awake() override;

  // Why the last lost event was lost ("the disk is full"), once, for the next
  // scene's warning; empty when none waits to be told.
  std::string TakeNotice();
  // How many times a failed write has been recovered from.
  int Recoveries() const { return recoveries_; }

 private:
  // Holds the store's writes and asks for the recovery on the next turn.
  void OnWriteFailed(const std::string& why);
  // Lets writes through, reloads the services and, when asked, closes the scene to the menu.
  void Recover();
  // Whether a failure now must close the scene: a table's, or a menu past its start.
  bool MustCloseScene() const;

  engine::Connection failures_;
  engine::Connection scenes_;
  // The scene count when the latest scene had started, and the time it did.
  std::uint64_t startedLoads_ = 0;
  double startedAt_ = 0;
  // The recovery asked for closes the scene.
  bool closeScene_ = false;
  // Why the event being recovered from was lost, and the notice for the scene the recovery opened.
  std::string lostBecause_;
  std::string notice_;
  bool recovering_ = false;
  // The services are reading their state back.
  bool reloading_ = false;
  int recoveries_ = 0;
};

}  // namespace Mainmenu
