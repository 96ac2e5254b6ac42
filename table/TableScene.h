#pragma once
// The two table scenes, "CallBreakGameplay" and "CallBridgeGameplay", laid out
// in code on a 1920x1080 canvas centred at (0, 0): the scene data of the table
// (seats, hands, the 52 cards, panels and their links to the components).

#include "engine/Engine.h"
#include "engine/Scene.h"

namespace table {

template <class Rules>
void BuildTableScene(engine::Scene& scene);

// Registers both table scenes with the engine.
void RegisterTableScenes(engine::Engine& engine);

}  // namespace table
