/*
 * Passes scene names on to the engine's scene loader, logging each one first so the request is on
 * record before loading.
 */
#include "menu/SceneOpener.h"

#include <string>

#include "engine/Engine.h"
#include "menu/SceneNames.h"

namespace Mainmenu {

void SceneOpener::Awake() { ClaimInstance(this); }

void SceneOpener::LoadScene(std::string_view sceneName) {
  engine_.log.Info("Loading scene " + std::string(sceneName));
  engine_.scenes.Load(sceneName);
}

void SceneOpener::LoadMainmenu() { LoadScene(SceneNames::MainmenuSceneName); }

}  // namespace Mainmenu
