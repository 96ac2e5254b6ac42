/*
 * Creates house banners and interstitials that share one engine and get a copy of the current
 * settings, so a later change of the settings leaves existing ads alone.
 */
#include "common/HouseAdService.h"

#include "common/HouseBanner.h"
#include "common/HouseInterstitial.h"

namespace Common {

HouseAdService::HouseAdService(engine::Engine& e, HouseAdSettings settings) : engine_(e), settings_(settings) {}

void HouseAdService::Initialize(std::function<void()> onComplete) {
  // Posted rather than called, so onComplete does not run inside Initialize; an empty callback is
  // not queued.
  if (onComplete) engine_.mainThread.Post(std::move(onComplete));
}

std::unique_ptr<BannerView> HouseAdService::CreateBanner(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) {
  return std::make_unique<HouseBanner>(engine_, adUnitId, size, position, settings_);
}

std::unique_ptr<InterstitialAd> HouseAdService::CreateInterstitial(const std::string& adUnitId) {
  return std::make_unique<HouseInterstitial>(engine_, adUnitId, settings_);
}

}  // namespace Common
