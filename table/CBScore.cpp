/*
 * Keeps the score of a four-seat table in which seat 0 is the human. During a deal, bids are set
 * and tricks counted. At its end the scoreboard calls OnAllRoundEnd, builds the deal's row from
 * the bids, tricks and success flags, and asks for the leader, which also pays the prize once the
 * game is over. ResetEveryThing must come after all that, since it wipes what the row is made
 * from. The totals, IsGameOver and prizesPaid_ outlast the reset.
 */
#include "table/CBScore.h"

#include <string>

#include "common/AnalyticsManager.h"
#include "common/CoinSystem.h"
#include "common/GameProfileSystem.h"
#include "common/TrophySystem.h"
#include "engine/Engine.h"
#include "engine/TextLabel.h"
#include "table/CBScoreboardUiManager.h"
#include "table/CallBridgeSaveSystem.h"
#include "table/Rules.h"
#include "table/RulesCore.h"
#include "table/TableWatch.h"

namespace table {

template <class Rules>
void CBScoreT<Rules>::SetLabel(int seat) {
  const auto s = static_cast<std::size_t>(seat);
  if (currentRoundScoreTexts[s])
    currentRoundScoreTexts[s]->SetText(std::to_string(currentRoundAchieveBidAmount[s]) + "/" +
                                       Rules::NumberText(currentRoundBidCall[s]));
}

// The trick count is left alone while the label starts at "0/", so a bid belongs after the last
// reset and before the seat's first trick.
template <class Rules>
void CBScoreT<Rules>::SetCurrentRoundBidCall(int playerIndex, Number playerBidCall) {
  currentRoundBidCall[static_cast<std::size_t>(playerIndex)] = playerBidCall;
  if (auto* label = currentRoundScoreTexts[static_cast<std::size_t>(playerIndex)])
    label->SetText("0/" + Rules::NumberText(playerBidCall));
}

template <class Rules>
void CBScoreT<Rules>::HandWin(int winnerIndex) {
  ++currentRoundAchieveBidAmount[static_cast<std::size_t>(winnerIndex)];
  SetLabel(winnerIndex);
}

template <class Rules>
void CBScoreT<Rules>::ScoreSeat(std::size_t i, int dealsFinished) {
  // The flag is kept because the scoreboard works out the row's points from it after this call.
  currentRoundBidCallSuccess[i] = RulesCore<Rules>::ScoreSeat(playerTotalScores[i], currentRoundBidCall[i],
                                                              currentRoundAchieveBidAmount[i], dealsFinished);
  if constexpr (Rules::kLogsPlayDiagnostics)
    if (!currentRoundBidCallSuccess[i]) engine_.log.Debug("Cant Achive Bid Call");
}

template <class Rules>
void CBScoreT<Rules>::OnAllRoundEnd() {
  const auto* board = CBScoreboardUiManagerT<Rules>::instance.get();
  // The scoreboard raises AllCardPlayCount in the step after its opening move, later than this
  // call, so the deal being scored is not yet counted: with three deals counted, the fourth is
  // scored with 3.
  const int dealsFinished = board ? board->AllCardPlayCount : 0;
  for (std::size_t i = 0; i < 4; ++i) {
    ScoreSeat(i, dealsFinished);
    // A rule set whose ending total is zero never ends the game here. The loop runs on after the
    // flag is set, so the remaining seats are still scored.
    if (Rules::kGameEndingTotal > 0 && playerTotalScores[i] >= Rules::kGameEndingTotal) IsGameOver = true;
  }
}

template <class Rules>
void CBScoreT<Rules>::ResetEveryThing() {
  for (int seat = 0; seat < 4; ++seat) {
    const auto s = static_cast<std::size_t>(seat);
    currentRoundBidCall[s] = 0;
    currentRoundAchieveBidAmount[s] = 0;
    currentRoundBidCallSuccess[s] = false;
    if (currentRoundScoreTexts[s]) currentRoundScoreTexts[s]->SetText("0/0");
  }
}

template <class Rules>
int CBScoreT<Rules>::Leader(bool skipLeader, int leader) const {
  // Starting from zero means a seat is picked only with a total above zero; with none, the result
  // is seat 0. For totals 12, 15, 15, 9 the plain pass gives seat 1, as 15 is not above 15, and
  // the pass skipping seat 1 gives seat 2.
  int best = 0;
  Number running = 0;
  for (int seat = 0; seat < 4; ++seat) {
    if (skipLeader && seat == leader) continue;
    if (playerTotalScores[static_cast<std::size_t>(seat)] > running) {
      best = seat;
      running = playerTotalScores[static_cast<std::size_t>(seat)];
    }
  }
  return best;
}

// Besides finding the leader this settles a finished game, so OnAllRoundEnd has to run first, and
// IsPlayerWin is meaningful only afterwards.
template <class Rules>
int CBScoreT<Rules>::GetHighestScorePlayerIndex() {
  const int leader = Leader(false, -1);
  if (!IsGameOver || prizesPaid_) return leader;
  prizesPaid_ = true;
  // The prize's coins, waiting winnings and trophies are stored together (and
  // with the rest of the game's end when the scoreboard has a batch open).
  auto batch = engine_.Store().BeginTransaction();
  std::string place;
  if (leader == 0) {
    IsPlayerWin = true;
    GiveFirstPrice();
    place = "first";
  } else if (Leader(true, leader) == 0) {
    GiveSecondPrice();
    place = "second";
  } else {
    GiveLosingPrice();
    place = "lower";
  }
  Common::AnalyticsManager::instance->LogEvent(Rules::kGameEndEvent);
  // Watched once the game's end is stored (with the scoreboard's batch, when it has one open).
  SeatNumbers totals{};
  for (std::size_t i = 0; i < 4; ++i) totals[i] = static_cast<float>(playerTotalScores[i]);
  // The captures are copies because the callback may run when an outer batch commits, after this
  // call has returned. Balance and trophies are read only then, after the prize methods have run.
  engine_.Store().AfterCommit([totals, leader, place] {
    TellWatch(&TableObserver::GameEnded, totals, leader, place, Common::CoinSystem::instance->GetCurrentBalance(),
              Common::TrophySystem::instance->GetCurrentTrophy());
  });
  batch.Commit();
  return leader;
}

namespace {
const Common::GameProfile& CurrentProfile() {
  // Being static, the empty profile outlives the call, so the returned reference stays valid and
  // the prize methods need no null check.
  static const Common::GameProfile none{};
  const Common::GameProfile* p = Common::GameProfileSystem::instance->GetCurrentGameProfile();
  return p ? *p : none;
}
}  // namespace

template <class Rules>
void CBScoreT<Rules>::GiveFirstPrice() {
  const auto& p = CurrentProfile();
  // First place earns three times the table's cost: a cost of 500 adds 1500 coins.
  Common::CoinSystem::instance->AddCoin(p.GameCost * 3, true);
  Common::TrophySystem::instance->AddTrophy(
      p.isCallBreak ? p.CallBreakWinningTrophyAmount : p.CallBridgeWinningTrophyAmount, true);
  Common::AnalyticsManager::instance->LogEvent(Rules::kWinEvent);
}

template <class Rules>
void CBScoreT<Rules>::GiveSecondPrice() {
  const auto& p = CurrentProfile();
  // Second place earns the cost once, 500 for a cost of 500, yet loses as many trophies as the
  // lower places.
  Common::CoinSystem::instance->AddCoin(p.GameCost, false);
  Common::TrophySystem::instance->DeductTrophy(p.isCallBreak ? p.CallBreakLosingTrophyAmount
                                                             : p.CallBridgeLosingTrophyAmount);
  Common::AnalyticsManager::instance->LogEvent(Rules::kSecondEvent);
}

template <class Rules>
void CBScoreT<Rules>::GiveLosingPrice() {
  const auto& p = CurrentProfile();
  Common::TrophySystem::instance->DeductTrophy(p.isCallBreak ? p.CallBreakLosingTrophyAmount
                                                             : p.CallBridgeLosingTrophyAmount);
  Common::AnalyticsManager::instance->LogEvent(Rules::kLoseEvent);
}

template <class Rules>
void CBScoreT<Rules>::LoadPreviousScoreData() {
  // Without a saved game the totals become 0, replacing what was there. The scoreboard's resumed
  // totals are read from here, so this must run before they are shown.
  const auto saved = CallBridgeSaveSystem::ReadSavedGame(engine_.Store(), engine_.log);
  for (std::size_t seat = 0; seat < 4; ++seat) playerTotalScores[seat] = static_cast<Number>(saved ? saved->totals[seat] : 0);
}

// The member bodies live in this file, so a further rule set needs its own line here to link.
template class CBScoreT<CallBreakRules>;
template class CBScoreT<CallBridgeRules>;

}  // namespace table
