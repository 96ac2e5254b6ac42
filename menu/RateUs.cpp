/*
 * Plays the click and stores 1 under RateUsKey; pressing again writes the same value, so repeated
 * presses leave the same record.
 */
#include "menu/RateUs.h"

#include "engine/Engine.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "menu/ClickSound.h"

namespace Mainmenu {

void RateUs::GiveGift() {
  PlayClick();
  engine_.Store().SetInt(RateUsKey, 1);
}

RateUs& AddRateUs(engine::Scene& scene, engine::Node& button) {
  RateUs& rate = scene.Add<RateUs>();
  button.GetButton()->AddListener([&rate] { rate.GiveGift(); });
  return rate;
}

}  // namespace Mainmenu
