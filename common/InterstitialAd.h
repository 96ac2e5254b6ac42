#pragma once
// A full-screen ad of the advertising service: created for an ad unit id,
// loaded in advance, shown once. Events arrive on the main thread.

#include "common/AdClick.h"
#include "common/AdError.h"
#include "common/AdRequest.h"
#include "engine/Signal.h"

namespace Common {

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  // Starts loading the ad.
  virtual void LoadAd(const AdRequest& request) = 0;
  // Whether the ad has loaded and can be shown.
  virtual bool IsLoaded() const = 0;
  // Shows the loaded ad over everything; ignored (and logged) when it is not loaded.
  virtual void Show() = 0;
  // Removes the ad, showing or not, without a closed event; the handle is spent afterwards.
  virtual void Destroy() = 0;

  // Told when the player has closed the ad.
  engine::Signal<> onAdClosed;
  // Told when a load has failed.
  engine::Signal<const AdError&> onAdFailedToLoad;
  // Told when the player taps the ad's call to play (the ad then closes).
  engine::Signal<const AdClick&> onAdClicked;
};

}  // namespace Common
