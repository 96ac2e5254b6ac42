#pragma once
// The ways one game event may change the player's stored progress, checked on
// every step between two states a run stored, so that a run whose events are
// not stored whole shows it even when every kill finds a state the run passed.

#include <string>

#include "tests/reliability/StoreState.h"

namespace reliability {

// Why going from one stored state to the next is not the whole of some
// event ("" when it is): a win's coins without its waiting winnings or its
// trophies, a prize without the game's end, a daily bonus's day without its
// coins, a Call Bridge game ended but still saved, or saved in part.
std::string BrokenEvent(const Progress& from, const Progress& to);

}  // namespace reliability
