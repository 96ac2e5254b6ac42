/*
 * Takes the human's bid from the panel's buttons. A number press or the hint sets bidCount and
 * recolours the number images; the bid button stores that choice with the player and the score,
 * slides the panel out and passes the turn on. The flag for an open bid rises as soon as the panel
 * starts to move in, while the flag for a panel at rest waits until the slide has ended.
 */
#include "table/BiddingSystem.h"

#include "engine/Engine.h"
#include "engine/Image.h"
#include "table/CBGameManager.h"
#include "table/CBPlayer.h"
#include "table/CBScore.h"
#include "table/CBUiManager.h"
#include "table/Rules.h"
#include "table/TableSound.h"
#include "table/TableWatch.h"

namespace table {

template <class Rules>
BiddingSystemT<Rules>::BiddingSystemT(engine::Engine& e, CBPlayerT<Rules>& human, engine::Node& panel,
                                      std::vector<engine::Image*> images)
    : Component(e), player(&human), elements(&panel), bidImages(std::move(images)) {}

template <class Rules>
void BiddingSystemT<Rules>::OnBidNumberButtonClick(int bidNo) {
  PlaySound(Common::SoundName::Click);
  if constexpr (Rules::kLogsPlayDiagnostics) engine_.log.Info("Click " + std::to_string(bidNo));
  bidCount = static_cast<Number>(bidNo);
  SelectBid(bidNo);
}

// Image i stands for bid i + kLowestBid: with a lowest bid of 1, bid 3 lights image 2.
template <class Rules>
void BiddingSystemT<Rules>::SelectBid(int bidNo) {
  for (std::size_t i = 0; i < bidImages.size(); ++i)
    bidImages[i]->SetTint(static_cast<int>(i) == bidNo - Rules::kLowestBid ? selectedColor : deSelectedColor);
}

template <class Rules>
void BiddingSystemT<Rules>::OnHintButtonClick() {
  PlaySound(Common::SoundName::Click);
  OnBidNumberButtonClick(static_cast<int>(player->BidCall()));
}

template <class Rules>
void BiddingSystemT<Rules>::OnBidButtonClick() {
  // One press confirms one bid: a second press while the panel slides out does nothing.
  if (!awaitingBid_) return;
  awaitingBid_ = false;
  PlaySound(Common::SoundName::Click);
  auto& manager = *CBGameManagerT<Rules>::instance;
  CBUiManagerT<Rules>::instance->SetNotification(manager.PlayerBidText(0, bidCount));
  // Replaces the estimate that a press on the hint may have left in the player through BidCall.
  player->playerBidAmount = bidCount;
  HideBidPanel();
  CBScoreT<Rules>::instance->SetCurrentRoundBidCall(player->playerIndex, bidCount);
  TellWatch(&TableObserver::BidMade, player->playerIndex, static_cast<float>(bidCount));
  // The turn passes last, so the bid is already in the score when a later seat's view reads it.
  manager.BidCall(player->playerIndex + 1);
}

template <class Rules>
void BiddingSystemT<Rules>::ShowBidPanel() {
  OnBidNumberButtonClick(Rules::kLowestBid);
  engine_.tweens.MoveAnchoredY(*elements, 10, 1).OnComplete([this] {
    panelIn_ = true;
    engine_.ui.CueTap();
  });
  awaitingBid_ = true;
}

template <class Rules>
void BiddingSystemT<Rules>::HideBidPanel() {
  panelIn_ = false;
  engine_.tweens.MoveAnchoredY(*elements, 1500, 0.75);
}

template class BiddingSystemT<CallBreakRules>;
template class BiddingSystemT<CallBridgeRules>;

}  // namespace table
