// AdManager's order of operations with a recording service: the interstitial
// always replaced after a showing, callbacks after the close, the banner never
// in the main menu and never two at once.

#include "common/AdManager.h"

#include <gtest/gtest.h>

#include "common/tests/FakeAdService.h"
#include "engine/testing/EngineTest.h"

namespace Common::testing {
namespace {

using Calls = std::vector<std::string>;

// Registers empty scenes under the names the tests load, since whether a banner may be requested
// depends on the current scene. The record is shared with the fake service, so a test can still
// read the calls and drive the ads after the service has been moved into the manager.
class AdManagerTest : public engine::testing::EngineTest {
 protected:
  AdManagerTest() {
    for (const char* name : {"Mainmenu", "CallBreakGameplay", "CallBridgeGameplay"})
      engine.scenes.Register(name, [](engine::Scene&) {});
  }
  AdManager& StartAds() {
    auto& ads =
        engine.services.Add<AdManager>(std::make_unique<FakeAdService>(record), AdConfig{"banner-1", "inter-1"});
    engine.services.StartAll();
    return ads;
  }
  // The calls made since the last look.
  Calls TakeCalls() { return std::exchange(record->calls, {}); }

  std::shared_ptr<FakeAdRecord> record = std::make_shared<FakeAdRecord>();
};

TEST_F(AdManagerTest, StartInitialisesThenLoadsAnInterstitialWithADefaultRequest) {
  StartAds();
  EXPECT_EQ(TakeCalls(), (Calls{"initialize", "create interstitial inter-1", "load interstitial"}));
}

TEST_F(AdManagerTest, WithNothingLoadedAShowingIsSkippedAndAFreshLoadStarts) {
  struct Case {
    const char* name;
    bool withCallback;
    Calls expected;
  };
  // The old interstitial is destroyed even though it never finished loading, and 0 handlers means
  // the manager had detached its own before destroying it.
  const Calls reload{"destroy interstitial with 0 handlers", "create interstitial inter-1", "load interstitial"};
  Calls withCallback{"callback"};
  withCallback.insert(withCallback.end(), reload.begin(), reload.end());
  const Case cases[] = {{"no callback", false, reload}, {"callback first", true, withCallback}};
  for (const auto& c : cases) {
    // AdManager keeps a static instance, and a second copy destroys itself, so each case clears
    // the instances before building its own engine.
    engine::ResetAllInstances();
    engine::Engine e;
    record = std::make_shared<FakeAdRecord>();
    auto& ads = e.services.Add<AdManager>(std::make_unique<FakeAdService>(record), AdConfig{"banner-1", "inter-1"});
    e.services.StartAll();
    // Drops the calls made by the start, so that only those caused by the showing are compared.
    TakeCalls();
    ads.ShowInterstitialAd(c.withCallback ? std::function<void()>([this] { record->calls.push_back("callback"); })
                                          : nullptr);
    EXPECT_EQ(TakeCalls(), c.expected) << c.name;
  }
}

TEST_F(AdManagerTest, ALoadedAdIsShownAndItsCallbackRunsAfterTheCloseAndTheNextRequest) {
  auto& ads = StartAds();
  record->interstitial->FinishLoad();
  TakeCalls();
  ads.ShowInterstitialAd([this] { record->calls.push_back("callback"); });
  EXPECT_EQ(TakeCalls(), (Calls{"show interstitial"})) << "the callback waits for the player";
  record->interstitial->Close();
  // The callback comes last, so the replacement is already loading when the game carries on.
  EXPECT_EQ(TakeCalls(), (Calls{"destroy interstitial with 0 handlers", "create interstitial inter-1",
                                "load interstitial", "callback"}));
}

TEST_F(AdManagerTest, AFailedLoadIsNotRetriedUntilTheNextShowing) {
  auto& ads = StartAds();
  TakeCalls();
  // Failing the load leaves nothing to show. The showing below therefore runs its callback at
  // once, and the last call recorded is the new load request.
  record->interstitial->FailLoad();
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_TRUE(engine.log.Mentions("interstitial failed to load: no fill"));
  bool ran = false;
  ads.ShowInterstitialAd([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(TakeCalls().back(), "load interstitial");
}

TEST_F(AdManagerTest, TheMainMenuNeverRequestsABanner) {
  auto& ads = StartAds();
  // The scene is loaded before the request because the manager decides by the scene that is
  // current at that moment.
  engine.scenes.LoadNow("Mainmenu");
  TakeCalls();
  ads.RequestBannerAd();
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(record->liveBanners, 0);
}

TEST_F(AdManagerTest, TwoTablesInARowDestroyTheFirstBannerBeforeMakingTheSecond) {
  auto& ads = StartAds();
  const Calls firstBanner{"create banner banner-1 full width top", "load banner"};
  engine.scenes.LoadNow("CallBreakGameplay");
  TakeCalls();
  ads.RequestBannerAd();
  EXPECT_EQ(TakeCalls(), firstBanner);
  engine.scenes.LoadNow("CallBridgeGameplay");
  // No DestroyBannerAd comes between the two requests, so the manager itself has to remove the
  // first banner.
  ads.RequestBannerAd();
  Calls replaced{"destroy banner with 0 handlers"};
  replaced.insert(replaced.end(), firstBanner.begin(), firstBanner.end());
  EXPECT_EQ(TakeCalls(), replaced);
  // The peak count confirms the order: making the second banner before destroying the first would
  // give 2 here.
  EXPECT_EQ(record->mostBannersAlive, 1);

  engine.scenes.LoadNow("Mainmenu");
  ads.DestroyBannerAd();
  EXPECT_EQ(TakeCalls(), (Calls{"destroy banner with 0 handlers"}));
  EXPECT_EQ(record->liveBanners, 0);
  ads.DestroyBannerAd();
  EXPECT_TRUE(TakeCalls().empty()) << "nothing to destroy twice";
}

TEST_F(AdManagerTest, ASecondCopyDestroysItselfAndLoadsNothing) {
  auto& first = StartAds();
  auto other = std::make_shared<FakeAdRecord>();
  // The second copy gets a record of its own, so any call it made would show up there and not
  // among the first manager's calls.
  engine.services.Add<AdManager>(std::make_unique<FakeAdService>(other), AdConfig{});
  // Time has to pass before the checks, so that the second copy's removal from the services is
  // complete when Size is read.
  Advance(0.1);
  EXPECT_EQ(AdManager::instance.get(), &first);
  EXPECT_TRUE(other->calls.empty());
  EXPECT_EQ(engine.services.Size(), 1u);
}

}  // namespace
}  // namespace Common::testing
