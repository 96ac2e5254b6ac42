/*
 * Supplies the fixed English text of the rules for both card games, one string per displayed line.
 * Three private lists hold the shared lines and those special to each game. The menu's combined
 * help keeps them as separate headed sections, while each game's own panel gets the shared list
 * followed by its special one. Editing a shared line therefore changes all three results, and
 * nothing here computes or enforces a rule.
 */
#include "menu/GameRules.h"

namespace Mainmenu {
namespace {

// What both games share.
std::vector<std::string> CommonLines() {
  return {
      "Four players, one pack of 52 cards: thirteen cards to each player.",
      "Spades are always trumps. Thirteen tricks are played in every deal.",
      "The player after the dealer bids first and leads the first trick.",
      "The winner of a trick leads the next one.",
      "Without the suit led you must play a spade, above the spades played if you can (else any card).",
      "A trick goes to the highest spade in it, or else to the highest card of the suit led.",
  };
}

// What only Call Break has.
std::vector<std::string> CallBreakLines() {
  return {
      "Follow the suit led, and beat the highest card of it when you can (unless a spade has been played).",
      "Every deal starts with bids: how many tricks you will take.",
      "Make your bid: score the bid plus 0.1 for every extra trick.",
      "A made bid of 8 or more scores 13. A missed bid scores minus the bid.",
      "A game is five deals; the highest total wins.",
  };
}

// What only Call Bridge has.
std::vector<std::string> CallBridgeLines() {
  return {
      "Follow the suit led with any card of it.",
      "The first deal has no bids: everyone scores the tricks they took.",
      "Later deals start with bids. A made bid scores the bid (13 for 8 or more).",
      "A missed bid scores minus the bid.",
      "The game ends after the deal in which anyone reaches 30.",
  };
}

// Takes the first list by value, so the temporary from CommonLines() is extended in place and
// handed back; the second is copied behind it. Six shared lines and five special ones give eleven.
std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

}  // namespace

std::vector<RuleSection> HowToPlay() {
  return {{"Both games", CommonLines()}, {"Call Break", CallBreakLines()}, {"Call Bridge", CallBridgeLines()}};
}

std::string CallBreakRulesTitle() { return "Call Break rules"; }

std::vector<std::string> CallBreakRules() { return Joined(CommonLines(), CallBreakLines()); }

std::string CallBridgeRulesTitle() { return "Call Bridge rules"; }

std::vector<std::string> CallBridgeRules() { return Joined(CommonLines(), CallBridgeLines()); }

}  // namespace Mainmenu
