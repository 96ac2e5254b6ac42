#pragma once
// The advertising service's client: initialisation and the two kinds of
// placement the game uses.

#include <functional>
#include <memory>
#include <string>

#include "common/AdPosition.h"
#include "common/AdSize.h"
#include "common/BannerView.h"
#include "common/InterstitialAd.h"

namespace Common {

class AdService {
 public:
  virtual ~AdService() = default;
  // Starts the service; onComplete runs on the main thread once it is ready.
  virtual void Initialize(std::function<void()> onComplete) = 0;
  // A banner placement, not yet loaded.
  virtual std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                                   AdPosition position) = 0;
  // An interstitial placement, not yet loaded.
  virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
};

}  // namespace Common
