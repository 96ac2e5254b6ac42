#pragma once
// The rules of the two games as the rules panel shows them, one line each.

#include <string>
#include <vector>

namespace Mainmenu {

// The title and lines of the Call Break rules.
std::string CallBreakRulesTitle();
std::vector<std::string> CallBreakRules();
// The title and lines of the Call Bridge rules.
std::string CallBridgeRulesTitle();
std::vector<std::string> CallBridgeRules();

}  // namespace Mainmenu
