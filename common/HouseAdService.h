#pragma once
// Our own advertising service: house ads for the game itself, drawn in the UI
// tree's overlay layer. Loads finish a short virtual time after they are asked
// for; every event reaches the game on the main thread.

#include <functional>
#include <memory>
#include <string>

#include "common/AdService.h"
#include "common/HouseAdSettings.h"
#include "engine/Engine.h"

namespace Common {

class HouseAdService final : public AdService {
 public:
  // A service drawing in the engine's UI tree.
  explicit HouseAdService(engine::Engine& e, HouseAdSettings settings = {});

  // Ready at once; onComplete runs from the main-thread queue.
  void Initialize(std::function<void()> onComplete) override;
  // A strip in the overlay layer, empty until loaded.
  std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                           AdPosition position) override;
  // A full-screen ad, not loaded.
  std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;

  // The settings for ads created from now on.
  HouseAdSettings& Settings() { return settings_; }

 private:
  // Where the ads are drawn and timed.
  engine::Engine& engine_;
  // For ads created from now on.
  HouseAdSettings settings_;
};

}  // namespace Common
