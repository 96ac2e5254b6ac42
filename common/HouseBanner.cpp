/*
 * Shows the game's own banner picture in the overlay layer after a simulated load. The constructor
 * builds the strip hidden, LoadAd starts a timer, and RunTimedCall either reveals the strip or
 * emits onAdFailedToLoad. A tap on the play button emits onAdClicked with the banner's tables.
 * After Destroy the null node_ makes a later load log an error and stop.
 */
#include "common/HouseBanner.h"

#include "common/HouseAdTables.h"
#include "engine/Button.h"
#include "engine/Image.h"

namespace Common {
namespace {

constexpr std::uint16_t kLoadDone = 0;

}  // namespace

HouseBanner::HouseBanner(engine::Engine& e, std::string adUnitId, AdSize size, AdPosition position,
                         HouseAdSettings settings)
    : engine_(e),
      adUnitId_(std::move(adUnitId)),
      settings_(settings),
      node_(&e.ui.OverlayLayer().AddChild(kNodeName)) {
  const float width = size.IsFullWidth() ? e.ui.CanvasSize().x : size.width;
  const float edge = position == AdPosition::Top ? 1.0f : 0.0f;
  node_->SetAnchor({0.5f, edge});
  node_->SetPivot({0.5f, edge});
  node_->SetSize({width, size.height});
  node_->SetAnchoredPosition({0, 0});
  node_->AddImage("ad/banner");
  // The picture's play button (its right end) leads to the tables it shows.
  engine::Node& play = node_->AddChild(kPlayName);
  play.SetAnchor({0.5f, 0.5f});
  play.SetSize({300, size.height * 0.72f});
  // Measured from the strip's middle: a strip 1000 wide gives 1000 / 2 - 200 = 300 to the right.
  play.SetAnchoredPosition({width / 2 - 200, 0});
  play.AddButton().AddListener([this] { onAdClicked.Emit(AdClick{{kBannerTables.begin(), kBannerTables.end()}}); });
  node_->SetActive(false);
  e.ui.PutUnderSceneDialogs(*node_);  // a dialog's dimmer darkens it with the table
}

HouseBanner::~HouseBanner() {
  Destroy();
  engine_.timedCalls.CancelAllOf(*this);
}

void HouseBanner::LoadAd(const AdRequest&) {
  if (!node_) {
    engine_.log.Error("ads: a destroyed banner cannot load");
    return;
  }
  engine_.timedCalls.Cancel(*this, kLoadDone);  // a new load replaces one in flight
  engine_.timedCalls.Schedule(*this, kLoadDone, settings_.loadSeconds);
}

void HouseBanner::Destroy() {
  engine_.timedCalls.CancelAllOf(*this);
  // The destructor calls Destroy again, so a second call must find nothing left to remove.
  if (!node_) return;
  engine::Node::Destroy(*node_);
  node_ = nullptr;
}

std::string HouseBanner::LoadFailure() const {
  if (adUnitId_.empty()) return "banner has no ad unit id";
  if (settings_.failLoads) return "no house banner available";
  return {};
}

// Failure is judged when the timer fires, not when LoadAd is called. Success emits no event, and a
// failed reload leaves a visible strip showing.
void HouseBanner::RunTimedCall(std::uint16_t) {
  if (!node_) return;
  const std::string failure = LoadFailure();
  if (failure.empty()) node_->SetActive(true);
  else onAdFailedToLoad.Emit(AdError{failure});
}

}  // namespace Common
