#pragma once
// The "Mainmenu" scene laid out in code: coins, trophies, the daily bonus
// panel, the two games, and the shared dialogs.

#include "engine/Engine.h"
#include "engine/Scene.h"

namespace Mainmenu {

void BuildMenuScene(engine::Scene& scene);
// Registers "Mainmenu" with the engine.
void RegisterMenuScene(engine::Engine& engine);

}  // namespace Mainmenu
