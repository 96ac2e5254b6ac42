#pragma once
// Our own full-screen ad: a picture over everything in the UI tree's overlay
// layer with a close button. Closing is reported through the main-thread
// queue, so a handler may destroy this ad safely.

#include <cstdint>
#include <memory>
#include <string>

#include "common/HouseAdSettings.h"
#include "common/InterstitialAd.h"
#include "engine/Engine.h"
#include "engine/TimedOwner.h"

namespace Common {

class HouseInterstitial final : public InterstitialAd, private engine::TimedOwner {
 public:
  // Name of the ad's node under the overlay layer.
  static constexpr const char* kNodeName = "Interstitial";
  // Name of the close button under the ad's node.
  static constexpr const char* kCloseName = "Close";
  // Name of its play button: it leads to the tables the ad shows, and closes the ad.
  static constexpr const char* kPlayName = "Play";
  // Seconds after showing before play takes taps.
  static constexpr double kPlayDelaySeconds = 1;

  // An ad for the placement, not loaded.
  HouseInterstitial(engine::Engine& e, std::string adUnitId, HouseAdSettings settings);
  // Removes the ad and any load in flight.
  ~HouseInterstitial() override;

  // Loads the house creative; its outcome comes settings.loadSeconds later.
  void LoadAd(const AdRequest& request) override;
  // Whether a loaded ad waits to be shown.
  bool IsLoaded() const override { return loaded_; }
  // Shows the loaded ad; it is spent by showing.
  void Show() override;
  // Removes the ad without a closed event.
  void Destroy() override;

 private:
  // The pending load's outcome.
  void RunTimedCall(std::uint16_t action) override;
  // Why a load cannot succeed, or "" when it can.
  std::string LoadFailure() const;
  // The player closed the ad.
  void Close();
  // Removes the shown picture, if any.
  void RemoveNode();

  // Where the ad is drawn and timed.
  engine::Engine& engine_;
  // The placement; an empty one cannot load.
  std::string adUnitId_;
  // As they were when the ad was created.
  HouseAdSettings settings_;
  // Loaded and not yet shown.
  bool loaded_ = false;
  // Spent by Destroy.
  bool destroyed_ = false;
  // The shown picture; nullptr while not showing.
  engine::Node* node_ = nullptr;
  // Expires with this ad, so that work posted for it is dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Common
