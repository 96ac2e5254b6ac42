#pragma once
// The round driver: charges the entry cost when the table starts, counts down
// before every deal, has the deck shuffled and dealt, runs the bid turns of the
// four seats, and hands the table to the trick engine after the fourth bid.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Instance.h"
#include "engine/Sequence.h"

namespace table {

template <class Rules>
class DeckT;
template <class Rules>
class CBPlayerT;

template <class Rules>
class CBGameManagerT : public engine::Component, public engine::ScreenInstance<CBGameManagerT<Rules>> {
 public:
  using Number = typename Rules::Number;
  CBGameManagerT(engine::Engine& e, DeckT<Rules>& deck);
  void Awake() override { this->ClaimInstance(this); }
  // The table scene starts: the entry cost and the game-start event.
  void Start() override;

  DeckT<Rules>* deck;
  std::vector<CBPlayerT<Rules>*> allPlayers;
  int numberOfPlayerBidCall = 0;
  // Call Bridge: the next deal is the first of a new game, played without bids.
  bool firstRound = true;
  int numberOfShuffleCount = 0;

  // Starts the next deal: advertisement pacing, then the count-down.
  void RoundStartWaitTime();
  engine::Sequence _RoundStartWaitTime();
  void RoundStart();
  void DistributeCardSToPlayers();
  void DistributionAnim();
  void BidCall(int playerIndex);
  engine::Sequence Bid(int playerIndex);
  // A bot's bid made known, once its think time is over and it has decided: steps 5 to 9 of its turn.
  void AnnounceBotBid(int playerIndex);
  engine::Sequence _RoundStartCallWaitTime();
  static std::string PlayerBiddingWaitTimeText(int playerIndex);
  static std::string PlayerBidText(int playerIndex, Number bidAmount);
  void LoadSaveData(int roundCount);
  // The trick engine has ended the deal; the next RoundStartWaitTime may start one.
  void OnDealFinished() { dealUnderWay_ = false; }
  bool DealUnderWay() const { return dealUnderWay_; }

 private:
  bool dealUnderWay_ = false;
  // Expires with the table, so that an ad closed after it has gone starts nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace table
