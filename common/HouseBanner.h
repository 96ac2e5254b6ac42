#pragma once
// Our own banner: a strip in the UI tree's overlay layer, so it stays over
// every scene. It is empty (inactive) until a load succeeds.

#include <cstdint>
#include <string>

#include "common/AdPosition.h"
#include "common/AdSize.h"
#include "common/BannerView.h"
#include "common/HouseAdSettings.h"
#include "engine/Engine.h"
#include "engine/TimedOwner.h"

namespace Common {

class HouseBanner final : public BannerView, private engine::TimedOwner {
 public:
  // Name of the banner's node under the overlay layer.
  static constexpr const char* kNodeName = "Banner";
  // Name of its play button under the banner's node.
  static constexpr const char* kPlayName = "Play";

  // Lays out the empty strip at the position.
  HouseBanner(engine::Engine& e, std::string adUnitId, AdSize size, AdPosition position,
              HouseAdSettings settings);
  // Removes the strip and any load in flight.
  ~HouseBanner() override;

  // Loads the house creative; its outcome comes settings.loadSeconds later.
  void LoadAd(const AdRequest& request) override;
  // Removes the strip from the screen.
  void Destroy() override;

 private:
  // The pending load's outcome.
  void RunTimedCall(std::uint16_t action) override;
  // Why a load cannot succeed, or "" when it can.
  std::string LoadFailure() const;

  // Where the ad is drawn and timed.
  engine::Engine& engine_;
  // The placement; an empty one cannot load.
  std::string adUnitId_;
  // As they were when the ad was created.
  HouseAdSettings settings_;
  // The strip; nullptr once destroyed.
  engine::Node* node_;
};

}  // namespace Common
