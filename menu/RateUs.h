#pragma once
// The rate button's recorder: remembers on the device that the player pressed it.

#include "engine/Component.h"
#include "engine/Scene.h"

namespace Mainmenu {

class RateUs final : public engine::Component {
 public:
  // The stored key: 1 once the rate button has been pressed.
  static constexpr const char* RateUsKey = "RateUsKey";

  using Component::Component;

  // Records the press (no coins are given).
  void GiveGift();
};

// Adds the recorder of a rate button the scene has laid out, and binds the button to it.
RateUs& AddRateUs(engine::Scene& scene, engine::Node& button);

}  // namespace Mainmenu
