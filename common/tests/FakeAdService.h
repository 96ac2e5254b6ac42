/*
 * Hands out fake banners and interstitials that share one FakeAdRecord with the test and append a
 * line to its call list when they are created, loaded, shown or destroyed. The code under test
 * owns the ads, so the test reaches the living interstitial through the record's pointer. Loading
 * finishes, fails or closes only when the test calls FinishLoad, FailLoad or Close on the ad; the
 * last two emit the signals that the code under test listens to.
 */
#pragma once
// An advertising service that writes every call into one list, so tests can
// check the order of operations, and whose interstitials load and close when
// the test says so.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/AdService.h"

namespace Common::testing {

// What the fake's ads share with the test.
struct FakeAdRecord {
  std::vector<std::string> calls;
  int liveBanners = 0;
  // The highest value liveBanners has reached; 2 means a new banner was built before the old one
  // was gone.
  int mostBannersAlive = 0;
  // Not owned. Points to the interstitial built last, and is null once that one is destroyed.
  class FakeInterstitial* interstitial = nullptr;
};

class FakeInterstitial final : public InterstitialAd {
 public:
  explicit FakeInterstitial(std::shared_ptr<FakeAdRecord> record) : record_(std::move(record)) {
    record_->interstitial = this;
  }
  ~FakeInterstitial() override {
    // A replacement may be built before the old ad is destroyed; the check keeps the old one from
    // clearing the pointer to its successor.
    if (record_->interstitial == this) record_->interstitial = nullptr;
  }
  void LoadAd(const AdRequest& request) override {
    record_->calls.push_back(request.keywords.empty() && request.extras.empty() ? "load interstitial"
                                                                                 : "load interstitial (targeted)");
  }
  bool IsLoaded() const override { return loaded_; }
  void Show() override {
    record_->calls.push_back("show interstitial");
    // One load serves one showing: FinishLoad must be called again before IsLoaded is true.
    loaded_ = false;
  }
  void Destroy() override {
    // Counts the handlers still connected at this moment, so a caller that disconnects first is
    // recorded "with 0 handlers".
    record_->calls.push_back("destroy interstitial with " + std::to_string(onAdClosed.HandlerCount() +
                                                                           onAdFailedToLoad.HandlerCount()) +
                             " handlers");
  }
  // The service's answers.
  void FinishLoad() { loaded_ = true; }
  void FailLoad() { onAdFailedToLoad.Emit(AdError{"no fill"}); }
  void Close() { onAdClosed.Emit(); }

 private:
  std::shared_ptr<FakeAdRecord> record_;
  bool loaded_ = false;
};

class FakeBanner final : public BannerView {
 public:
  explicit FakeBanner(std::shared_ptr<FakeAdRecord> record) : record_(std::move(record)) {
    record_->mostBannersAlive = std::max(record_->mostBannersAlive, ++record_->liveBanners);
  }
  ~FakeBanner() override { --record_->liveBanners; }
  void LoadAd(const AdRequest&) override { record_->calls.push_back("load banner"); }
  // Only records the call; liveBanners falls when the object itself is deleted.
  void Destroy() override {
    record_->calls.push_back("destroy banner with " + std::to_string(onAdFailedToLoad.HandlerCount()) + " handlers");
  }
  void FailLoad() { onAdFailedToLoad.Emit(AdError{"no fill"}); }

 private:
  std::shared_ptr<FakeAdRecord> record_;
};

class FakeAdService final : public AdService {
 public:
  explicit FakeAdService(std::shared_ptr<FakeAdRecord> record) : record_(std::move(record)) {}
  void Initialize(std::function<void()> onComplete) override {
    record_->calls.push_back("initialize");
    // Completes before Initialize returns, so whatever the callback does is listed right after
    // "initialize".
    if (onComplete) onComplete();
  }
  std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override {
    record_->calls.push_back("create banner " + adUnitId + (size.IsFullWidth() ? " full width" : " fixed") +
                             (position == AdPosition::Top ? " top" : " bottom"));
    return std::make_unique<FakeBanner>(record_);
  }
  std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override {
    record_->calls.push_back("create interstitial " + adUnitId);
    return std::make_unique<FakeInterstitial>(record_);
  }

 private:
  std::shared_ptr<FakeAdRecord> record_;
};

}  // namespace Common::testing
