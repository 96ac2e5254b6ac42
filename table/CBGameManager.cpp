/*
 * Carries a deal from the count-down to the first trick as a chain of timed sequences, each step
 * starting the next. The count-down leads to RoundStart, which shuffles, deals and starts the card
 * animation of seat 0; that hand calls back into BidCall with the seat after the dealer once its
 * cards are sorted. BidCall and Bid then take turns until numberOfPlayerBidCall shows four bids,
 * and the trick engine takes over. dealUnderWay_ stays set along this path and through the tricks
 * until OnDealFinished clears it.
 */
#include "table/CBGameManager.h"

#include <array>

#include "common/AdManager.h"
#include "common/AnalyticsManager.h"
#include "common/CoinSystem.h"
#include "common/GameProfileSystem.h"
#include "common/PlaySettings.h"
#include "common/TrophySystem.h"
#include "engine/Engine.h"
#include "table/BiddingSystem.h"
#include "table/BotThinking.h"
#include "table/CBGame.h"
#include "table/CBPlayer.h"
#include "table/CBPlayerCards.h"
#include "table/CBScore.h"
#include "table/CBUiManager.h"
#include "table/Deck.h"
#include "table/Rules.h"
#include "table/TableSound.h"
#include "table/TableWatch.h"

namespace table {

template <class Rules>
CBGameManagerT<Rules>::CBGameManagerT(engine::Engine& e, DeckT<Rules>& d) : Component(e), deck(&d) {}

template <class Rules>
void CBGameManagerT<Rules>::Start() {
  const Common::GameProfile* profile = Common::GameProfileSystem::instance->GetCurrentGameProfile();
  // Without a current profile the start costs nothing and is reported to the watch with id -1.
  const int cost = profile ? profile->GameCost : 0;
  // The entry fee and the start's event are stored together.
  auto batch = engine_.Store().BeginTransaction();
  Common::CoinSystem::instance->DeductCoin(cost);
  Common::AnalyticsManager::instance->LogEvent(Rules::kGameStartEvent);
  // A start that was not stored did not happen: the table closes (FailedWriteGuard) and nothing is watched.
  if (!batch.Commit()) return;
  TellWatch(&TableObserver::GameStarted, std::string(Rules::kGame), profile ? profile->id : -1, cost,
            Common::CoinSystem::instance->GetCurrentBalance(), Common::TrophySystem::instance->GetCurrentTrophy());
}

template <class Rules>
void CBGameManagerT<Rules>::RoundStartWaitTime() {
  if (dealUnderWay_) {
    engine_.log.Error("A deal is already under way; not starting another");
    return;
  }
  // Set before the advertisement and the count-down, so that a second call during either of them
  // is refused as well, not just one during play.
  dealUnderWay_ = true;
  if constexpr (Rules::kCountsDealAtCountDown) ++numberOfShuffleCount;
  // Both branches give the number of the deal about to start. After two deals it is 3 either way:
  // the counter has just been raised to 3, or it still stands at 2 until RoundStart raises it.
  const int dealNumber = Rules::kCountsDealAtCountDown ? numberOfShuffleCount : numberOfShuffleCount + 1;
  if (!Rules::InterstitialBeforeDeal(dealNumber)) {
    StartSequence(_RoundStartWaitTime());
    return;
  }
  // The count-down starts once the ad is closed (at once when none is loaded):
  // the deal must not go on under an ad the player is looking at.
  Common::AdManager::instance->ShowInterstitialAd([this, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired()) StartSequence(_RoundStartWaitTime());
  });
}

template <class Rules>
engine::Sequence CBGameManagerT<Rules>::_RoundStartWaitTime() {
  auto& ui = *CBUiManagerT<Rules>::instance;
  ui.SetNotification("Round start in 3");
  co_await engine::Wait(1);
  ui.SetNotification("Round start in 2");
  co_await engine::Wait(1);
  ui.SetNotification("Round start in 1");
  co_await engine::Wait(1);
  ui.HideNotificationText();
  RoundStart();
}

template <class Rules>
void CBGameManagerT<Rules>::RoundStart() {
  // The other half of the counting in RoundStartWaitTime: a deal raises the counter in one of the
  // two places, depending on the rules.
  if constexpr (!Rules::kCountsDealAtCountDown) ++numberOfShuffleCount;
  // Every seat plays the whole deal at the level chosen when it starts.
  const auto* play = Common::PlaySettings::instance.get();
  for (auto* player : allPlayers) {
    player->botLevel = play ? play->LevelOfSeat(player->playerIndex) : Common::BotLevel::Normal;
    CBUiManagerT<Rules>::instance->ShowBotLevel(player->playerIndex, player->botLevel);
  }
  deck->ShuffleCard();
  DistributeCardSToPlayers();
  // Compared after the counter was raised, so the flag goes up as the last deal begins, not when
  // it ends. With kDealsPerGame at 5 it is set while the fifth deal is dealt; at 0 no deal sets it
  // here.
  if (Rules::kDealsPerGame > 0 && numberOfShuffleCount == Rules::kDealsPerGame)
    CBScoreT<Rules>::instance->IsGameOver = true;
}

template <class Rules>
void CBGameManagerT<Rules>::DistributeCardSToPlayers() {
  for (std::size_t p = 0; p < allPlayers.size(); ++p)
    deck->DistributeCards(static_cast<int>(p), *allPlayers[p]->playerCards);
  // Told before DistributionAnim, so the watch gets the hands in the order they were dealt;
  // SortPlayerCards rearranges seat 0's lists later.
  if (TableWatch::instance) {
    std::array<std::vector<const Card*>, 4> hands;
    for (std::size_t p = 0; p < allPlayers.size() && p < 4; ++p)
      hands[p].assign(allPlayers[p]->playerCards->allCardsInfo.begin(), allPlayers[p]->playerCards->allCardsInfo.end());
    TellWatch(&TableObserver::Dealt, CBGameT<Rules>::instance->dealerIndex, deck->ShufflePasses(), hands);
  }
  DistributionAnim();
}

template <class Rules>
void CBGameManagerT<Rules>::DistributionAnim() {
  // One hand's sequence leads on to the sorting and the bidding for the whole table. Started for
  // more seats, it would open the bidding several times in one deal.
  StartSequence(allPlayers[0]->playerCards->RoundStartCardAnim());
}

// Gives the turn to a seat or closes the bidding. The number of bids decides, not the seat, since
// the first bidder moves with the dealer: with the dealer at seat 2 the bids come from 3, 0, 1 and
// 2, and the next call finds four bids and starts the play.
template <class Rules>
void CBGameManagerT<Rules>::BidCall(int playerIndex) {
  auto& ui = *CBUiManagerT<Rules>::instance;
  if constexpr (Rules::kLogsPlayDiagnostics) engine_.log.Debug("First Round");
  if constexpr (Rules::kFirstDealWithoutBids) {
    if (firstRound) {
      ui.ShowPlayerGlowParticle(-1, true);
      firstRound = false;
      CBGameT<Rules>::instance->RoundStart(-1, true);
      return;
    }
  }
  if constexpr (Rules::kLogsPlayDiagnostics) engine_.log.Debug("Player Index " + std::to_string(playerIndex));
  // Callers pass the previous seat plus one, so 4 stands for seat 0.
  if (playerIndex == 4) playerIndex = 0;
  if constexpr (Rules::kLogsPlayDiagnostics) engine_.log.Debug("Number Of Bid Call " + std::to_string(numberOfPlayerBidCall));
  if (numberOfPlayerBidCall <= 3) {
    StartSequence(Bid(playerIndex));
    return;
  }
  ui.ShowPlayerGlowParticle(-1, true);
  StartSequence(_RoundStartCallWaitTime());
}

template <class Rules>
engine::Sequence CBGameManagerT<Rules>::Bid(int p) {
  co_await engine::Wait(0.75);
  auto& ui = *CBUiManagerT<Rules>::instance;
  ui.ShowPlayerGlowParticle(p, false);
  if (p == 0) {
    if constexpr (Rules::kLogsPlayDiagnostics) engine_.log.Debug("here");
    ui.SetNotification("Bidding");
    // Counted as soon as the panel opens, so the BidCall that follows the player's choice must not
    // count it again.
    ++numberOfPlayerBidCall;
    BiddingSystemT<Rules>::instance->ShowBidPanel();
    co_return;
  }
  const int think = engine_.random.Range(1, 4);
  ui.SetNotification(PlayerBiddingWaitTimeText(p));
  // The bot thinks meanwhile, a slice a frame.
  auto& seat = *allPlayers[static_cast<std::size_t>(p)];
  auto* thinking = BotThinking::instance.get();
  // True means that the bid is ready. Otherwise the work goes to the shared thinker or, without
  // one, is finished within this frame.
  if (!seat.BeginBotBid()) {
    if (thinking) thinking->Think([&seat] { return seat.mind.Think(); });
    else seat.mind.ThinkToTheEnd();
  }
  co_await engine::Wait(think);
  // The pause and the thinking run side by side, so the bid is announced when the later of the two
  // is over.
  if (thinking) thinking->WhenDecided([this, p] { AnnounceBotBid(p); });
  else AnnounceBotBid(p);
}

template <class Rules>
void CBGameManagerT<Rules>::AnnounceBotBid(int p) {
  auto& ui = *CBUiManagerT<Rules>::instance;
  const Number bid = allPlayers[static_cast<std::size_t>(p)]->BotBid();
  PlaySound(Common::SoundName::HandWin);
  ui.SetNotification(PlayerBidText(p, bid));
  CBScoreT<Rules>::instance->SetCurrentRoundBidCall(p, bid);
  TellWatch(&TableObserver::BidMade, p, static_cast<float>(bid));
  // Has to be raised before BidCall: after the fourth bid the call must see 4, or a fifth bid
  // would be asked for.
  ++numberOfPlayerBidCall;
  BidCall(p + 1);
}

template <class Rules>
engine::Sequence CBGameManagerT<Rules>::_RoundStartCallWaitTime() {
  co_await engine::Wait(1);
  CBUiManagerT<Rules>::instance->HideNotificationText();
  // Cleared for the next deal, which would otherwise find four bids and skip its bidding.
  numberOfPlayerBidCall = 0;
  CBGameT<Rules>::instance->RoundStart(-1, true);
}

template <class Rules>
std::string CBGameManagerT<Rules>::PlayerBiddingWaitTimeText(int playerIndex) {
  switch (playerIndex) {
    case 0: return "Bidding";
    case 1: return "Right player bidding";
    case 2: return "Top player bidding";
    default: return "Left player bidding";
  }
}

template <class Rules>
std::string CBGameManagerT<Rules>::PlayerBidText(int playerIndex, Number bidAmount) {
  const char* prefix = playerIndex == 0   ? "You bid "
                       : playerIndex == 1 ? "Right player bid "
                       : playerIndex == 2 ? "Top player bid "
                                          : "Left player bid ";
  return prefix + Rules::NumberText(bidAmount);
}

template <class Rules>
void CBGameManagerT<Rules>::LoadSaveData(int roundCount) {
  firstRound = false;
  // A resumed game is past its deal without bids, and its counter goes on from the saved rounds: a
  // roundCount of 2 sets it to 3.
  numberOfShuffleCount = roundCount + 1;
}

template class CBGameManagerT<CallBreakRules>;
template class CBGameManagerT<CallBridgeRules>;

}  // namespace table
