/*
 * Gives the analytics events fixed texts: two matching sets for a game's start, end and results,
 * and one separate event.
 */
#pragma once
// The names of the analytics events.

namespace Common {

struct EventName {
  static constexpr const char* CallBreakGameStart = "CallBreakGameStart";
  static constexpr const char* CallBreakGameEnd = "CallBreakGameEnd";
  static constexpr const char* CallBreakWin = "CallBreakWin";
  static constexpr const char* CallBreakSecond = "CallBreakSecond";
  static constexpr const char* CallBreakLose = "CallBreakLose";
  static constexpr const char* CallBridgeGameStart = "CallBridgeGameStart";
  static constexpr const char* CallBridgeGameEnd = "CallBridgeGameEnd";
  static constexpr const char* CallBridgeWin = "CallBridgeWin";
  static constexpr const char* CallBridgeSecond = "CallBridgeSecond";
  static constexpr const char* CallBridgeLose = "CallBridgeLose";
  // The only text that differs from its constant's name, so searching for one does not find the
  // other.
  static constexpr const char* RateUs = "RateButtonClick";
};

}  // namespace Common
