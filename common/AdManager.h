#pragma once
// Shows the game's ads: a banner at the top of the table screens and, between
// some deals, a full-screen interstitial. One interstitial is always loading,
// loaded or showing, and is replaced after every showing. The main menu never
// shows a banner. A service: one for the whole run.

#include <functional>
#include <memory>
#include <string>

#include "common/AdConfig.h"
#include "common/AdService.h"
#include "engine/Component.h"
#include "engine/Instance.h"
#include "engine/Signal.h"

namespace Common {

class AdManager final : public engine::Component, public engine::ServiceInstance<AdManager> {
 public:
  // Shows ads of the service for the configured placements.
  AdManager(engine::Engine& e, std::unique_ptr<AdService> service, AdConfig config = {});

  // Becomes the instance, or destroys this second copy.
  void Awake() override;
  // Initialises the service and starts loading the first interstitial.
  void Start() override;
  // Takes the banner and the interstitial off the screen.
  void OnDestroy() override;

  // Requests the banner (nothing while the main menu is the active scene).
  void RequestBannerAd();
  // Removes the banner, if any.
  void DestroyBannerAd();
  // Shows the loaded interstitial and runs callback once it is closed; with none
  // loaded, runs callback at once and starts a fresh load.
  void ShowInterstitialAd(std::function<void()> callback = nullptr);

  // Told when the player taps an ad's call to play, with what it promotes.
  engine::Signal<const AdClick&> onAdClicked;

 private:
  // Replaces the interstitial with a new one and loads it.
  void RequestInterstitialAd();
  // Replaces the banner with a new one at the top of the screen and loads it.
  void RequestBanner();
  // The interstitial was closed: load the next one, then run the stored action.
  void HandleOnAdClosedInstertitialAd();
  // A load failed: logged only; the next showing replaces the interstitial.
  void HandleOnAdFailedToLoadInstertitialAd(const AdError& args);
  // A load failed: logged only; the banner stays empty until the next table.
  void HandleOnAdFailedToLoadBannerAd(const AdError& args);
  // Attaches the closed and failed-to-load handlers to the current interstitial.
  void SubsCribeInterstitialAdEvent();
  // Detaches them (nothing when there is none).
  void UnSubsCribeInterstitialAdEvent();
  // Attaches the failed-to-load handler to the current banner.
  void SubscribeBannerEvent();
  // Detaches it (nothing when there is none).
  void UnSubscribeBannerEvent();

  // Declared first: it outlives the ads it made.
  std::unique_ptr<AdService> service_;
  // The banner currently requested or shown.
  std::unique_ptr<BannerView> bannerView;
  // The service's identifier of the banner placement.
  std::string BannerAdUnitId;
  // The interstitial loaded (or loading) for the next showing.
  std::unique_ptr<InterstitialAd> interstitial;
  // The service's identifier of the interstitial placement.
  std::string InterstitialAdAdUnitId;
  // What to do when the interstitial now showing is closed.
  std::function<void()> InterstitialAdCloseEvent;
  // The attached handlers; disconnecting one detaches it.
  engine::Connection interstitialClosed_;
  engine::Connection interstitialFailed_;
  engine::Connection interstitialClicked_;
  engine::Connection bannerFailed_;
  engine::Connection bannerClicked_;
};

}  // namespace Common
