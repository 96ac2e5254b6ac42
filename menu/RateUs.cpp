#include "menu/RateUs.h"

#include "engine/Engine.h"
#include "engine/Layout.h"
#include "menu/ClickSound.h"

namespace Mainmenu {

void RateUs::GiveGift() {
  PlayClick();
  engine_.Store().SetInt(RateUsKey, 1);
}

RateUs& AddRateUs(engine::Scene& scene, engine::Node& parent) {
  RateUs& rate = scene.Add<RateUs>();
  engine::layout::ButtonBox(parent, "RateUs", {0, 0}, {280, 110}, "ui/button", "Rate us", [&rate] { rate.GiveGift(); });
  return rate;
}

}  // namespace Mainmenu
