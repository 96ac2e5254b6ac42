#pragma once
// The rules of the two games as the rules panel shows them, one line each.

#include <string>
#include <vector>

namespace Mainmenu {

// A heading and the lines under it.
struct RuleSection {
  std::string heading;
  std::vector<std::string> lines;
};

// The rules of both games for the menu: what they share, then each game's own.
std::vector<RuleSection> HowToPlay();
// The title and lines of the Call Break rules.
std::string CallBreakRulesTitle();
std::vector<std::string> CallBreakRules();
// The title and lines of the Call Bridge rules.
std::string CallBridgeRulesTitle();
std::vector<std::string> CallBridgeRules();

}  // namespace Mainmenu
