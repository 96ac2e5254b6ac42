// House ads as the player meets them through AdManager: a banner strip at the
// top of a table, a full-screen interstitial that blocks the game until its
// close button is tapped, and loads that fail on request.

#include "common/HouseAdService.h"

#include <gtest/gtest.h>

#include "common/AdManager.h"
#include "common/HouseBanner.h"
#include "common/HouseInterstitial.h"
#include "engine/Button.h"
#include "engine/testing/EngineTest.h"

namespace Common::testing {
namespace {

// Seconds of virtual time after which a load has ended, well or badly. Tests advance by this much
// before they expect an ad or a failure.
constexpr double kLoad = 0.5;

class HouseAdServiceTest : public engine::testing::EngineTest {
 protected:
  HouseAdServiceTest() {
    engine.scenes.Register("Mainmenu", [](engine::Scene&) {});
    // The builder runs at each load of the scene and adds a button that counts its taps, which
    // shows whether a tap got through to the game.
    engine.scenes.Register("CallBreakGameplay", [this](engine::Scene& scene) {
      engine::Node& play = scene.Root().AddChild("Play");
      play.SetSize({300, 100});
      play.AddButton().AddListener([this] { ++gameTaps; });
    });
  }
  AdManager& StartAds(HouseAdSettings settings = {}) {
    auto service = std::make_unique<HouseAdService>(engine, settings);
    // The pointer is taken before the service moves into AdManager, which owns it from then on;
    // through it a test can change settings while the ads run.
    house = service.get();
    auto& ads = engine.services.Add<AdManager>(std::move(service), AdConfig{});
    engine.services.StartAll();
    return ads;
  }
  // Null while no interstitial is on screen, which is how the tests tell shown from closed.
  engine::Node* Interstitial() { return engine.ui.OverlayLayer().Find(HouseInterstitial::kNodeName); }
  int Banners() {
    int count = 0;
    const engine::Node& overlay = engine.ui.OverlayLayer();
    // Counts all children with the banner's name, since a lookup by name would not reveal a second
    // one. Each comparison adds 0 or 1.
    for (std::size_t i = 0; i < overlay.ChildCount(); ++i) count += overlay.Child(i).Name() == HouseBanner::kNodeName;
    return count;
  }

  HouseAdService* house = nullptr;
  int gameTaps = 0;
};

TEST_F(HouseAdServiceTest, TheInterstitialCoversTheGameUntilClosedAndTheNextOneLoads) {
  auto& ads = StartAds();
  engine.scenes.LoadNow("CallBreakGameplay");
  // The test has asked for no ad so far: AdManager requests the first interstitial itself when
  // started, and this gives it time to load.
  Advance(kLoad);
  int closed = 0;
  ads.ShowInterstitialAd([&] { ++closed; });
  ASSERT_NE(Interstitial(), nullptr);
  EXPECT_EQ(Interstitial()->Size(), engine.ui.CanvasSize());
  Tap("Scene/CallBreakGameplay/Play");
  EXPECT_EQ(gameTaps, 0) << "the ad blocks the game behind it";
  Advance(30);
  EXPECT_EQ(closed, 0) << "only the player closes it";

  Tap("Overlay/Interstitial/Close");
  EXPECT_EQ(Interstitial(), nullptr);
  // Runs one frame at 60 per second before the count is read, so the closing may be reported in
  // the frame after the tap.
  Advance(1.0 / 60);
  EXPECT_EQ(closed, 1);
  Tap("Scene/CallBreakGameplay/Play");
  EXPECT_EQ(gameTaps, 1);

  // No new request is made here either; showing or closing the first ad must have started the next
  // load.
  Advance(kLoad);
  ads.ShowInterstitialAd();
  EXPECT_NE(Interstitial(), nullptr) << "the replacement loaded";
}

TEST_F(HouseAdServiceTest, AFailedInterstitialIsSkippedAndReplacedAtTheNextShowing) {
  auto& ads = StartAds(HouseAdSettings{kLoad, true});
  Advance(kLoad);
  EXPECT_TRUE(engine.log.Mentions("interstitial failed to load"));
  // Affects loads that start from now on. The one that already failed stays failed, so the next
  // showing has no ad to present.
  house->Settings().failLoads = false;
  int ran = 0;
  ads.ShowInterstitialAd([&] { ++ran; });
  // The callback ran without time advancing: with no ad ready the game goes on at once. The same
  // call starts a new load, which the second showing below relies on.
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(Interstitial(), nullptr);
  Advance(kLoad);
  ads.ShowInterstitialAd();
  EXPECT_NE(Interstitial(), nullptr);
}

TEST_F(HouseAdServiceTest, TheBannerIsAFullWidthStripAtTheTopOfTablesOnly) {
  auto& ads = StartAds();
  engine.scenes.LoadNow("CallBreakGameplay");
  ads.RequestBannerAd();
  engine::Node* banner = engine.ui.Find("Overlay/Banner");
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->ActiveSelf()) << "empty until loaded";
  Advance(kLoad);
  EXPECT_TRUE(banner->ActiveSelf());
  EXPECT_EQ(banner->Size().x, engine.ui.CanvasSize().x);
  // Positions count from the canvas centre with y upwards, so the top edge lies at half the canvas
  // height and the strip's centre half its own height lower. A canvas 1000 high with a strip of
  // 100 gives 500 - 50 = 450.
  EXPECT_FLOAT_EQ(engine::UiTree::CentreOf(*banner).y, engine.ui.CanvasSize().y / 2 - banner->Size().y / 2);

  // A second table with a second request must leave one strip, not stack another on the first.
  engine.scenes.LoadNow("CallBreakGameplay");
  ads.RequestBannerAd();
  EXPECT_EQ(Banners(), 1);
  // The scene changes first, so that the request below is made from the menu, where it must create
  // nothing.
  engine.scenes.LoadNow("Mainmenu");
  ads.DestroyBannerAd();
  ads.RequestBannerAd();
  EXPECT_EQ(Banners(), 0);
}

TEST_F(HouseAdServiceTest, AFailedBannerStaysEmpty) {
  auto& ads = StartAds(HouseAdSettings{kLoad, true});
  engine.scenes.LoadNow("CallBreakGameplay");
  ads.RequestBannerAd();
  // Far longer than the load takes, so an inactive banner here has failed and is not merely late.
  Advance(10);
  ASSERT_NE(engine.ui.Find("Overlay/Banner"), nullptr);
  EXPECT_FALSE(engine.ui.Find("Overlay/Banner")->ActiveSelf());
  EXPECT_TRUE(engine.log.Mentions("banner failed to load"));
}

TEST_F(HouseAdServiceTest, AnAdWithoutUnitIdFailsToLoad) {
  // Used directly, without AdManager and with default settings, so the missing unit id is the only
  // cause for failure.
  HouseAdService service(engine);
  auto interstitial = service.CreateInterstitial("");
  std::string why;
  auto connection = interstitial->onAdFailedToLoad.Connect([&](const AdError& e) { why = e.message; });
  interstitial->LoadAd(AdRequest::Default());
  Advance(kLoad);
  EXPECT_FALSE(interstitial->IsLoaded());
  EXPECT_EQ(why, "interstitial has no ad unit id");
  // Showing an ad that never loaded puts nothing over the game and leaves a log entry instead.
  interstitial->Show();
  EXPECT_EQ(Interstitial(), nullptr);
  EXPECT_TRUE(engine.log.Mentions("not loaded"));
}

}  // namespace
}  // namespace Common::testing
