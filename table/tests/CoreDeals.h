#pragma once
// Deals on the rules core for the bots' tests: a shuffle, random legal plays
// up to some point, and cards written as codes ("H14": the ace of hearts).

#include <string>
#include <vector>

#include "table/BotRandom.h"
#include "table/DealState.h"
#include "table/RulesCore.h"

namespace table::testing {

// "H14" to its card index (suit letters S D C H).
inline int CardOf(const std::string& code) {
  const std::string suits = "SDCH";
  return CardIndex(static_cast<int>(suits.find(code.at(0))), std::stoi(code.substr(1)));
}
inline CardSet CardsOf(const std::vector<std::string>& codes) {
  CardSet cards = 0;
  for (const auto& code : codes) cards |= Bit(CardOf(code));
  return cards;
}

// A shuffled deal, the first trick led by `leader`.
inline DealState ShuffledDeal(BotRandom& random, int leader) {
  DealState deal;
  int order[52];
  for (int i = 0; i < 52; ++i) order[i] = i;
  for (int i = 51; i > 0; --i) std::swap(order[i], order[random.Below(i + 1)]);
  for (int i = 0; i < 52; ++i) deal.hands[static_cast<std::size_t>(i / 13)] |= Bit(order[i]);
  deal.trick.Clear(leader);
  return deal;
}

// A shuffled deal after `plays` random legal cards (fewer than 52), with random bids.
template <class Rules>
DealState RandomDealAt(BotRandom& random, int plays) {
  DealState deal = ShuffledDeal(random, random.Below(4));
  for (auto& bid : deal.bids) bid = static_cast<std::int8_t>(Rules::kLowestBid + random.Below(5));
  for (int i = 0; i < plays && !deal.Over(); ++i) {
    const CardSet legal = RulesCore<Rules>::LegalPlays(deal.hands[static_cast<std::size_t>(deal.Turn())], deal.trick);
    RulesCore<Rules>::Play(deal, NthOf(legal, random.Below(CountOf(legal))));
  }
  return deal;
}

}  // namespace table::testing
