/*
 * Gives each game its own set of short names for the shared table templates. One macro lists the
 * aliases and is expanded once in each game's namespace, so CallBreak::Deck and CallBridge::Deck
 * are different types made from one template. The macro is undefined at the end so that it does
 * not leak into including files.
 */
#pragma once
// The table components of each game under the names the game uses, in the
// namespaces CallBreak and CallBridge: one implementation, two sets of rules.

#include "table/BiddingSystem.h"
#include "table/CBGame.h"
#include "table/CBGameManager.h"
#include "table/CBHelper.h"
#include "table/CBPlayer.h"
#include "table/CBPlayerCards.h"
#include "table/CBScore.h"
#include "table/CBScoreboardUiManager.h"
#include "table/CBUiManager.h"
#include "table/CallBridgeSaveSystem.h"
#include "table/Deck.h"
#include "table/EmojiController.h"
#include "table/InGameAmounManager.h"
#include "table/RandomBotProfile.h"
#include "table/RoundScoreListing.h"
#include "table/Rules.h"

// A new table template needs its include above and a line here to appear in both namespaces. The
// last two aliases do not use the rules, so they name the same type in both games.
#define CALLBREAK_TABLE_NAMES(Rules)                                \
  using Deck = table::DeckT<Rules>;                                 \
  using CBPlayer = table::CBPlayerT<Rules>;                         \
  using CBPlayerCards = table::CBPlayerCardsT<Rules>;               \
  using CBHelper = table::CBHelperT<Rules>;                         \
  using CBGame = table::CBGameT<Rules>;                             \
  using CBGameManager = table::CBGameManagerT<Rules>;               \
  using BiddingSystem = table::BiddingSystemT<Rules>;               \
  using CBScore = table::CBScoreT<Rules>;                           \
  using CBUiManager = table::CBUiManagerT<Rules>;                   \
  using CBScoreboardUiManager = table::CBScoreboardUiManagerT<Rules>; \
  using RoundScoreListing = table::RoundScoreListingT<Rules>;       \
  using InGameAmounManager = table::InGameAmounManagerT<Rules>;     \
  using EmojiController = table::EmojiController;                   \
  using RandomBotProfile = table::RandomBotProfile;

namespace CallBreak {
CALLBREAK_TABLE_NAMES(table::CallBreakRules)
}  // namespace CallBreak

namespace CallBridge {
// The save system is not a template and is named only in this namespace, so its alias stays
// outside the macro.
CALLBREAK_TABLE_NAMES(table::CallBridgeRules)
using CallBridgeSaveSystem = table::CallBridgeSaveSystem;
}  // namespace CallBridge

#undef CALLBREAK_TABLE_NAMES
