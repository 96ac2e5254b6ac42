/*
 * Holds the sound effects' names as compile-time text, so that callers share one spelling; compare
 * them as strings, since == on two of these pointers compares addresses, not characters.
 */
#pragma once
// The names of the sound effects.

namespace Common {

struct SoundName {
  static constexpr const char* Click = "Click";
  static constexpr const char* CollectCoin = "CollectCoin";
  static constexpr const char* CardGive = "CardGive";
  static constexpr const char* CardTake = "CardTake";
  static constexpr const char* CardSort = "CardSort";
  static constexpr const char* CardDeal = "CardDeal";
  static constexpr const char* HandWin = "HandWin";
  static constexpr const char* ClapWin = "ClapWin";
  static constexpr const char* Cracker = "Cracker";
  static constexpr const char* CardPopUp = "CardPopUp";
};

}  // namespace Common
