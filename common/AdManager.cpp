/*
 * Keeps at most one banner and one interstitial, and replaces either by the same steps: detach the
 * handlers, destroy the old ad, create and load the new one, attach the handlers again. Start
 * requests the first interstitial; later ones are requested when a showing closes, or when a
 * showing is asked for and none is loaded. A failed load is only logged. Taps on both kinds of ad
 * leave through onAdClicked.
 */
#include "common/AdManager.h"

#include "engine/Engine.h"

namespace Common {
namespace {

// The main menu's scene (the scene names live in the menu, above this layer).
constexpr const char* kMainmenuScene = "Mainmenu";

}  // namespace

AdManager::AdManager(engine::Engine& e, std::unique_ptr<AdService> service, AdConfig config)
    : Component(e),
      service_(std::move(service)),
      BannerAdUnitId(std::move(config.bannerAdUnitId)),
      InterstitialAdAdUnitId(std::move(config.interstitialAdUnitId)) {}

void AdManager::Awake() { ClaimInstance(this); }

void AdManager::Start() {
  // Without a service the manager still works as an empty one: both request methods return early,
  // and ShowInterstitialAd runs its callback at once.
  if (!service_) {
    engine_.log.Error("ads: no advertising service; no ads this run");
    return;
  }
  service_->Initialize([] {});
  RequestInterstitialAd();
}

void AdManager::OnDestroy() {
  // Handlers go first, so that taking the ads down cannot call back into a component that is being
  // destroyed.
  UnSubscribeBannerEvent();
  UnSubsCribeInterstitialAdEvent();
  if (bannerView) bannerView->Destroy();
  if (interstitial) interstitial->Destroy();
  bannerView.reset();
  interstitial.reset();
}

void AdManager::RequestBannerAd() { RequestBanner(); }

void AdManager::DestroyBannerAd() {
  UnSubscribeBannerEvent();
  if (bannerView) bannerView->Destroy();
  bannerView.reset();
}

void AdManager::ShowInterstitialAd(std::function<void()> callback) {
  // Stored before Show, because the close handler reads it from here. Each call replaces the
  // previous action, and a null callback clears it.
  InterstitialAdCloseEvent = callback;
  if (interstitial && interstitial->IsLoaded()) {
    interstitial->Show();
    return;
  }
  // With nothing to show the caller goes on immediately, so the game never waits for a load.
  if (callback) callback();
  RequestInterstitialAd();
}

void AdManager::RequestInterstitialAd() {
  if (!service_) return;
  UnSubsCribeInterstitialAdEvent();
  if (interstitial) interstitial->Destroy();
  interstitial = service_->CreateInterstitial(InterstitialAdAdUnitId);
  if (!interstitial) {
    engine_.log.Error("ads: the service made no interstitial");
    return;
  }
  interstitial->LoadAd(AdRequest::Default());
  SubsCribeInterstitialAdEvent();
}

void AdManager::RequestBanner() {
  // Tested only when a banner is requested: one already on the screen stays until DestroyBannerAd
  // or OnDestroy removes it.
  if (!service_ || engine_.scenes.ActiveSceneName() == kMainmenuScene) return;
  UnSubscribeBannerEvent();
  if (bannerView) bannerView->Destroy();
  bannerView.reset();  // the old banner is gone before the new one exists
  bannerView = service_->CreateBanner(BannerAdUnitId, AdSize::SmartBanner(), AdPosition::Top);
  if (!bannerView) {
    engine_.log.Error("ads: the service made no banner");
    return;
  }
  bannerView->LoadAd(AdRequest::Default());
  SubscribeBannerEvent();
}

void AdManager::HandleOnAdClosedInstertitialAd() {
  // The next interstitial is requested before the action runs, so an action that shows another ad
  // meets the new one and not the one just closed.
  RequestInterstitialAd();
  // A copy: the action may show the next ad, which replaces the stored action.
  const auto closeEvent = InterstitialAdCloseEvent;
  if (closeEvent) closeEvent();
}

void AdManager::HandleOnAdFailedToLoadInstertitialAd(const AdError& args) {
  engine_.log.Info("ads: interstitial failed to load: " + args.message);
}

void AdManager::HandleOnAdFailedToLoadBannerAd(const AdError& args) {
  engine_.log.Info("ads: banner failed to load: " + args.message);
}

void AdManager::SubsCribeInterstitialAdEvent() {
  if (!interstitial) return;
  interstitialClosed_ = interstitial->onAdClosed.Connect([this] { HandleOnAdClosedInstertitialAd(); });
  interstitialFailed_ =
      interstitial->onAdFailedToLoad.Connect([this](const AdError& e) { HandleOnAdFailedToLoadInstertitialAd(e); });
  interstitialClicked_ = interstitial->onAdClicked.Connect([this](const AdClick& click) { onAdClicked.Emit(click); });
}

void AdManager::UnSubsCribeInterstitialAdEvent() {
  interstitialClosed_.Disconnect();
  interstitialFailed_.Disconnect();
  interstitialClicked_.Disconnect();
}

void AdManager::SubscribeBannerEvent() {
  if (!bannerView) return;
  bannerFailed_ = bannerView->onAdFailedToLoad.Connect([this](const AdError& e) { HandleOnAdFailedToLoadBannerAd(e); });
  bannerClicked_ = bannerView->onAdClicked.Connect([this](const AdClick& click) { onAdClicked.Emit(click); });
}

void AdManager::UnSubscribeBannerEvent() {
  bannerFailed_.Disconnect();
  bannerClicked_.Disconnect();
}

}  // namespace Common
