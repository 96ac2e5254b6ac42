#pragma once
// Everything in which Call Break and Call Bridge differ, as one small type per
// game. The table's components are written once, as templates over these.

#include <string>

#include "common/EventName.h"
#include "common/NumberText.h"

namespace table {

struct CallBreakRules {
  // Bids, points and totals.
  using Number = float;
  // Which game a table profile is played as (GameProfile::isCallBreak).
  static constexpr bool kIsCallBreak = true;
  static constexpr const char* kGame = "callbreak";
  static constexpr const char* kSceneName = "CallBreakGameplay";
  static constexpr int kLowestBid = 1;
  // Following suit, a player must beat the highest card of the led suit on the
  // board when able, unless a trump lies there and the led suit is not trumps.
  static constexpr bool kFollowerMustBeat = true;
  // A bot following suit without a safe card still tries to win the trick cheaply.
  static constexpr bool kBotMustBeatWhenNotSafe = true;
  // Every deal has bidding.
  static constexpr bool kFirstDealWithoutBids = false;
  // Deals in a game (0: the game ends by score).
  static constexpr int kDealsPerGame = 5;
  // The deal counter moves when the deal is shuffled, after the count-down.
  static constexpr bool kCountsDealAtCountDown = false;
  // Diagnostic lines: the deck's reshuffles; the bidding's and the scoring's.
  static constexpr bool kLogsReshuffles = true;
  static constexpr bool kLogsPlayDiagnostics = false;
  // The game ends after the deal in which a total reaches this (0: never by score).
  static constexpr int kGameEndingTotal = 0;
  // A made bid scores the bid plus a tenth per overtrick, summed in 32-bit float
  // as (total + b) + (t - b) / 10; 8 or more scores 13. The deal's points stay in bidCall.
  static void ScoreMadeBid(Number& total, Number& bidCall, int tricks, int /*dealsFinished*/) {
    if (bidCall >= 8) {
      total += 13;
      bidCall = 13;
      return;
    }
    const float extra = (static_cast<float>(tricks) - bidCall) / 10.0f;
    total = (total + bidCall) + extra;
    bidCall = bidCall + extra;
  }
  // The game is saved after every deal and can be resumed.
  static constexpr bool kSavesGame = false;
  // A seat's points in the deal's scoreboard row.
  static Number RowPoints(bool made, Number bidCall, int /*tricks*/, int /*dealsFinished*/) {
    return made ? bidCall : -bidCall;
  }
  static constexpr const char* kGameStartEvent = Common::EventName::CallBreakGameStart;
  static constexpr const char* kGameEndEvent = Common::EventName::CallBreakGameEnd;
  static constexpr const char* kWinEvent = Common::EventName::CallBreakWin;
  static constexpr const char* kSecondEvent = Common::EventName::CallBreakSecond;
  static constexpr const char* kLoseEvent = Common::EventName::CallBreakLose;
  // Where the scoreboard's body rests when shown.
  static constexpr float kScoreboardShownY = 77.5f;
  // An interstitial advertisement is asked for before this deal of a game.
  static constexpr bool InterstitialBeforeDeal(int dealNumber) { return dealNumber == 5; }
  static std::string NumberText(Number n) { return Common::ShortestNumber(n); }
  // The game totals on the scoreboard.
  static std::string TotalText(Number n) { return Common::OneDecimal(n); }
  // The number of a deal's row on the scoreboard.
  static std::string RoundText(int roundNo) { return std::to_string(roundNo) + "/5"; }
};

struct CallBridgeRules {
  using Number = int;
  static constexpr bool kIsCallBreak = false;
  static constexpr const char* kGame = "callbridge";
  static constexpr const char* kSceneName = "CallBridgeGameplay";
  static constexpr int kLowestBid = 2;
  static constexpr bool kFollowerMustBeat = false;
  static constexpr bool kBotMustBeatWhenNotSafe = false;
  static constexpr bool kFirstDealWithoutBids = true;
  static constexpr int kDealsPerGame = 0;
  static constexpr bool kCountsDealAtCountDown = true;
  static constexpr bool kLogsReshuffles = false;
  static constexpr bool kLogsPlayDiagnostics = true;
  static constexpr int kGameEndingTotal = 30;
  // A made bid scores exactly the bid (13 above 7); the first deal of a new game,
  // which has no bids, scores every seat its tricks.
  static void ScoreMadeBid(Number& total, Number& bidCall, int tricks, int dealsFinished) {
    if (bidCall > 7) {
      total += 13;
      bidCall = 13;
    } else if (dealsFinished == 0) {
      total += tricks;
      bidCall = 0;
    } else {
      total += bidCall;
    }
  }
  static constexpr bool kSavesGame = true;
  static Number RowPoints(bool made, Number bidCall, int tricks, int dealsFinished) {
    if (!made) return -bidCall;
    return dealsFinished == 0 ? tricks : bidCall;
  }
  static constexpr const char* kGameStartEvent = Common::EventName::CallBridgeGameStart;
  static constexpr const char* kGameEndEvent = Common::EventName::CallBridgeGameEnd;
  static constexpr const char* kWinEvent = Common::EventName::CallBridgeWin;
  static constexpr const char* kSecondEvent = Common::EventName::CallBridgeSecond;
  static constexpr const char* kLoseEvent = Common::EventName::CallBridgeLose;
  static constexpr float kScoreboardShownY = 77.0f;
  static constexpr bool InterstitialBeforeDeal(int dealNumber) { return dealNumber % 5 == 0; }
  static std::string NumberText(Number n) { return std::to_string(n); }
  static std::string TotalText(Number n) { return std::to_string(n); }
  static std::string RoundText(int roundNo) { return std::to_string(roundNo); }
};

// Seats: 0 the human at the bottom, then right, top and left; turns go 0, 1, 2, 3, 0.
inline constexpr int kSeats = 4;
inline constexpr int kCardsPerHand = 13;
// The trump suit of both games: spades.
inline constexpr int kTrumpSuit = 0;
constexpr int NextSeat(int seat) { return seat + 1 > 3 ? 0 : seat + 1; }

}  // namespace table
