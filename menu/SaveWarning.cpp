#include "menu/SaveWarning.h"

#include "engine/Engine.h"
#include "menu/FailedWriteGuard.h"

namespace Mainmenu {

SaveWarning::SaveWarning(engine::Engine& e, ToastNotification& toast) : Component(e), toast_(toast) {}

void SaveWarning::Start() {
  // Damage is told first, and once: a standing save problem is told again at the next scene.
  if (const std::string damage = engine_.Store().TakeDamageNotice(); !damage.empty()) {
    engine_.log.Error("store: the player is told that saved progress was partly reset (" + damage + ")");
    toast_.ShowToast(kDamageMessage, kStaySeconds);
    return;
  }
  std::string problem = engine_.Store().SaveProblem();
  // An event lost to a failed write is told once, even when writes go through again.
  const std::string lost = FailedWriteGuard::instance ? FailedWriteGuard::instance->TakeNotice() : std::string();
  if (problem.empty()) problem = lost;
  if (problem.empty()) return;
  engine_.log.Error("store: progress cannot be saved (" + problem + ")");
  toast_.ShowToast(kMessage, kStaySeconds);
}

}  // namespace Mainmenu
