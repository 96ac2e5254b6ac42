#include "menu/SaveWarning.h"

#include "engine/Engine.h"
#include "menu/FailedWriteGuard.h"

namespace Mainmenu {

SaveWarning::SaveWarning(engine::Engine& e, ToastNotification& toast) : Component(e), toast_(toast) {}

void SaveWarning::Start() {
  std::string problem = engine_.Store().SaveProblem();
  // An event lost to a failed write is told once, even when writes go through again.
  const std::string lost = FailedWriteGuard::instance ? FailedWriteGuard::instance->TakeNotice() : std::string();
  if (problem.empty()) problem = lost;
  if (problem.empty()) return;
  engine_.log.Error("store: progress cannot be saved (" + problem + ")");
  toast_.ShowToast(kMessage, kStaySeconds);
}

}  // namespace Mainmenu
