/*
 * Reads the store's problem at scene start: empty text ends it silently, otherwise the log gets
 * the reason and the toast a fixed message.
 */
#include "menu/SaveWarning.h"

#include "engine/Engine.h"

namespace Mainmenu {

SaveWarning::SaveWarning(engine::Engine& e, ToastNotification& toast) : Component(e), toast_(toast) {}

void SaveWarning::Start() {
  const std::string problem = engine_.Store().SaveProblem();
  if (problem.empty()) return;
  engine_.log.Error("store: progress cannot be saved (" + problem + ")");
  toast_.ShowToast(kMessage, kStaySeconds);
}

}  // namespace Mainmenu
