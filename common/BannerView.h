#pragma once
// A banner placement of the advertising service: created for an ad unit id,
// size and position, then loaded. Events arrive on the main thread.

#include "common/AdClick.h"
#include "common/AdError.h"
#include "common/AdRequest.h"
#include "engine/Signal.h"

namespace Common {

class BannerView {
 public:
  virtual ~BannerView() = default;
  // Starts loading an ad into the placement; the banner shows when it has loaded.
  virtual void LoadAd(const AdRequest& request) = 0;
  // Removes the banner from the screen; the handle is spent afterwards.
  virtual void Destroy() = 0;

  // Told when a load has failed; the placement stays empty.
  engine::Signal<const AdError&> onAdFailedToLoad;
  // Told when the player taps the ad's call to play.
  engine::Signal<const AdClick&> onAdClicked;
};

}  // namespace Common
