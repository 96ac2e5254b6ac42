#pragma once
// The 52 cards as bits of one word: card index suit * 13 + (value - 2), so a
// suit's cards are 13 neighbouring bits with the higher values above. Suits:
// 0 spades, 1 diamonds, 2 clubs, 3 hearts; values 2 to 14 (ace).

#include <bit>
#include <cstdint>

namespace table {

using CardSet = std::uint64_t;

inline constexpr int kNoCard = -1;
inline constexpr CardSet kWholeDeck = (CardSet{1} << 52) - 1;

constexpr int CardIndex(int suit, int value) { return suit * 13 + (value - 2); }
constexpr int SuitOfCard(int card) { return card / 13; }
constexpr int ValueOfCard(int card) { return card % 13 + 2; }
constexpr CardSet Bit(int card) { return CardSet{1} << card; }
constexpr CardSet SuitCards(int suit) { return CardSet{0x1FFF} << (suit * 13); }
// The cards of the card's suit above it.
constexpr CardSet HigherOfSuit(int card) { return SuitCards(SuitOfCard(card)) & ~((Bit(card) << 1) - 1); }
// Without a counting instruction (x86-64's baseline has none) the library's
// count is a call; a few shifts and masks in line are cheaper.
#if defined(__POPCNT__) || defined(__EMSCRIPTEN__) || !defined(__x86_64__)
constexpr int CountOf(CardSet cards) { return std::popcount(cards); }
#else
constexpr int CountOf(CardSet cards) {
  cards -= (cards >> 1) & 0x5555555555555555ull;
  cards = (cards & 0x3333333333333333ull) + ((cards >> 2) & 0x3333333333333333ull);
  cards = (cards + (cards >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((cards * 0x0101010101010101ull) >> 56);
}
#endif
// The highest and lowest card of a set (kNoCard when it is empty).
constexpr int HighestOf(CardSet cards) { return cards ? 63 - std::countl_zero(cards) : kNoCard; }
constexpr int LowestOf(CardSet cards) { return cards ? std::countr_zero(cards) : kNoCard; }
// The set's n-th card from the lowest (n < CountOf(cards)).
constexpr int NthOf(CardSet cards, int n) {
  for (; n > 0; --n) cards &= cards - 1;
  return std::countr_zero(cards);
}

}  // namespace table
