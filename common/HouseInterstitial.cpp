#include "common/HouseInterstitial.h"

#include "common/HouseAdTables.h"
#include "engine/Button.h"
#include "engine/Image.h"

namespace Common {
namespace {

constexpr std::uint16_t kLoadDone = 0;
constexpr std::uint16_t kPlayReady = 1;

}  // namespace

HouseInterstitial::HouseInterstitial(engine::Engine& e, std::string adUnitId, HouseAdSettings settings)
    : engine_(e), adUnitId_(std::move(adUnitId)), settings_(settings) {}

HouseInterstitial::~HouseInterstitial() {
  RemoveNode();
  engine_.timedCalls.CancelAllOf(*this);
}

void HouseInterstitial::LoadAd(const AdRequest&) {
  if (destroyed_) {
    engine_.log.Error("ads: a destroyed interstitial cannot load");
    return;
  }
  if (node_) {
    engine_.log.Error("ads: an interstitial cannot load while it is showing");
    return;
  }
  // A reload gives up an ad that was already loaded, so Show is refused until the new outcome
  // arrives.
  loaded_ = false;
  engine_.timedCalls.Cancel(*this, kLoadDone);
  engine_.timedCalls.Schedule(*this, kLoadDone, settings_.loadSeconds);
}

std::string HouseInterstitial::LoadFailure() const {
  if (adUnitId_.empty()) return "interstitial has no ad unit id";
  if (settings_.failLoads) return "no house interstitial available";
  return {};
}

void HouseInterstitial::RunTimedCall(std::uint16_t action) {
  if (action == kPlayReady) {
    if (node_)
      if (engine::Node* play = node_->Find(kPlayName)) play->GetButton()->SetInteractable(true);
    return;
  }
  const std::string failure = LoadFailure();
  loaded_ = failure.empty();
  if (!loaded_) onAdFailedToLoad.Emit(AdError{failure});
}

void HouseInterstitial::Show() {
  if (!loaded_) {
    engine_.log.Error("ads: the interstitial is not loaded; nothing to show");
    return;
  }
  loaded_ = false;
  engine::Node& overlay = engine_.ui.OverlayLayer();
  node_ = &overlay.AddChild(kNodeName);
  node_->SetSize(overlay.Size());
  node_->AddImage("ad/interstitial").SetBlocksTaps(true);  // the game behind cannot be tapped
  engine::Node& close = node_->AddChild(kCloseName);
  close.SetAnchor({1, 1});
  close.SetSize({110, 110});
  close.SetAnchoredPosition({-85, -85});
  close.AddImage("ui/close");
  close.AddButton().AddListener([this] { Close(); });
  engine::Node& play = node_->AddChild(kPlayName);
  play.SetAnchor({0.5f, 0.5f});
  play.SetSize({520, 150});
  play.SetAnchoredPosition({0, -390});  // where the picture draws "PLAY NOW"
  play.AddButton().AddListener([this] {
    onAdClicked.Emit(AdClick{{kInterstitialTables.begin(), kInterstitialTables.end()}});
    Close();
  });
  // A tap meant for what was there a moment ago (the scoreboard's Next Hand
  // lies under it) must not take the player away: play answers a moment later.
  play.GetButton()->SetInteractable(false);
  engine_.timedCalls.Schedule(*this, kPlayReady, kPlayDelaySeconds);
  // The ad is the topmost thing on screen: the back key closes it, as its close button does.
  engine_.ui.SetBackAction(*node_, [this] {
    Close();
    return true;
  });
  engine_.ui.CueTap();
}

void HouseInterstitial::Close() {
  RemoveNode();
  // Told later, from the main-thread queue: the handler replaces (destroys) this ad.
  engine_.mainThread.Post([this, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired()) onAdClosed.Emit();
  });
}

void HouseInterstitial::Destroy() {
  destroyed_ = true;
  loaded_ = false;
  engine_.timedCalls.CancelAllOf(*this);
  RemoveNode();
}

void HouseInterstitial::RemoveNode() {
  if (!node_) return;
  engine_.timedCalls.Cancel(*this, kPlayReady);
  engine::Node::Destroy(*node_);
  node_ = nullptr;
}

}  // namespace Common
