#include "menu/FailedWriteGuard.h"

#include "engine/Engine.h"
#include "menu/BigCircle.h"
#include "menu/SceneNames.h"
#include "menu/SceneOpener.h"

namespace Mainmenu {
namespace {

constexpr const char* kRecoverAction = "RecoverFromFailedWrite";

}  // namespace

void FailedWriteGuard::Awake() {
  if (!ClaimInstance(this)) return;
  RegisterTimedCall(kRecoverAction, [this] { Recover(); });
  failures_ = engine_.Store().writeFailed.Connect([this](const std::string& why) { OnWriteFailed(why); });
  scenes_ = engine_.scenes.sceneLoaded.Connect([this](const std::string&) {
    startedLoads_ = engine_.scenes.LoadCount();
    startedAt_ = engine_.queue.Now();
  });
}

bool FailedWriteGuard::MustCloseScene() const {
  if (!engine_.scenes.Current()) return false;
  if (engine_.scenes.ActiveSceneName() != SceneNames::MainmenuSceneName) return true;
  const bool starting = engine_.scenes.LoadCount() != startedLoads_ || engine_.queue.Now() <= startedAt_;
  return !starting;
}

void FailedWriteGuard::OnWriteFailed(const std::string& why) {
  // A service that stores its first-run value while it reloads (the disk still
  // full) holds that value in memory as the store will give it again: nothing
  // to go back to, and no recovery from the recovery.
  if (reloading_) return;
  auto& store = engine_.Store();
  const std::string problem = store.SaveProblem();
  lostBecause_ = problem.empty() ? why : problem;
  engine_.log.Error("store: a game event could not be stored (" + lostBecause_ +
                    "); it did not happen, and the game goes back to what the store holds");
  closeScene_ = closeScene_ || MustCloseScene();
  if (recovering_) return;
  recovering_ = true;
  store.HoldWrites("an earlier write failed; the game is going back to what the store holds");
  // Due at once, but after the failed step: it runs once the step's own code has unwound.
  Invoke(kRecoverAction, 0);
}

void FailedWriteGuard::Recover() {
  recovering_ = false;
  ++recoveries_;
  // Told by the scene the recovery opens.
  notice_ = std::exchange(lostBecause_, std::string());
  engine_.Store().ResumeWrites();
  reloading_ = true;
  engine_.services.ReloadFromStore();
  reloading_ = false;
  if (!std::exchange(closeScene_, false)) return;
  const auto toMenu = [] {
    if (SceneOpener::instance) SceneOpener::instance->LoadMainmenu();
  };
  if (BigCircle::instance) BigCircle::instance->BigCircleExplode(toMenu);
  else toMenu();
}

std::string FailedWriteGuard::TakeNotice() { return std::exchange(notice_, std::string()); }

}  // namespace Mainmenu
