/*
 * Writes one scoreboard row, leaving the format of deal numbers and points to the game's rules.
 */
#include "table/RoundScoreListing.h"

#include "engine/TextLabel.h"
#include "table/Rules.h"

namespace table {

template <class Rules>
void RoundScoreListingT<Rules>::SetRoundText(int roundNo) {
  roundText->SetText(Rules::RoundText(roundNo));
}

template <class Rules>
void RoundScoreListingT<Rules>::SetPlayerScoreText(int playerNo, Number playerScore) {
  // The seat indexes four labels unchecked, so it must be 0 to 3.
  playerScoreTexts[static_cast<std::size_t>(playerNo)]->SetText(Rules::NumberText(playerScore));
}

template class RoundScoreListingT<CallBreakRules>;
template class RoundScoreListingT<CallBridgeRules>;

}  // namespace table
