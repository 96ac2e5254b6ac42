#include "table/OpenDeal.h"

#include "table/RulesCore.h"

namespace table {

PositionKey KeyOfPosition(const OpenDeal& deal) {
  // Per suit, in at most 30 bits: how many cards are left (4 bits), then two
  // bit planes of their holders' seats, one bit per card in rank order.
  std::uint64_t fields[4];
  for (int suit = 0; suit < 4; ++suit) {
    unsigned h[4];
    for (int s = 0; s < 4; ++s) h[s] = static_cast<unsigned>((deal.hands[static_cast<std::size_t>(s)] >> (suit * 13)) & 0x1FFF);
    unsigned left = h[0] | h[1] | h[2] | h[3];
    const unsigned odd = h[1] | h[3], high = h[2] | h[3];
    std::uint64_t plane0 = 0, plane1 = 0;
    int n = 0;
    for (; left; left &= left - 1, ++n) {
      const unsigned bit = left & (0u - left);
      plane0 |= static_cast<std::uint64_t>((odd & bit) != 0) << n;
      plane1 |= static_cast<std::uint64_t>((high & bit) != 0) << n;
    }
    fields[suit] = static_cast<std::uint64_t>(n) | plane0 << 4 | plane1 << (4 + n);
  }
  return PositionKey{fields[0] | fields[1] << 30 | static_cast<std::uint64_t>(deal.trumpedSuits & 0xF) << 60,
                     fields[2] | fields[3] << 30 | static_cast<std::uint64_t>(deal.trick.leader & 3) << 60};
}

template <class Rules>
CardSet OpenPlays<Rules>::Distinct(const OpenDeal& deal) {
  const int seat = deal.trick.Turn();
  const CardSet hand = deal.hands[static_cast<std::size_t>(seat)];
  const CardSet legal = RulesCore<Rules>::LegalPlays(hand, deal.trick);
  // Cards that can tell two of the hand's cards apart: those of the other hands and of the board.
  const CardSet others = (deal.Cards() & ~hand) | deal.trick.cards;
  CardSet distinct = 0;
  int previous = kNoCard;
  for (CardSet rest = legal; rest; rest &= rest - 1) {
    const int card = LowestOf(rest);
    const bool newRun = previous == kNoCard || SuitOfCard(previous) != SuitOfCard(card) ||
                        (others & (Bit(card) - 1) & ~((Bit(previous) << 1) - 1)) != 0;
    if (newRun) distinct |= Bit(card);
    previous = card;
  }
  return distinct;
}

template <class Rules>
int OpenPlays<Rules>::Play(OpenDeal& deal, int card) {
  const int seat = deal.trick.Turn();
  if (RulesCore<Rules>::MarksTrumped(deal.hands[static_cast<std::size_t>(seat)], deal.trick, card))
    deal.trumpedSuits = static_cast<std::uint8_t>(deal.trumpedSuits | (1u << deal.trick.led));
  deal.hands[static_cast<std::size_t>(seat)] &= ~Bit(card);
  deal.trick.Add(seat, card);
  if (deal.trick.count < 4) return -1;
  const int winner = RulesCore<Rules>::TrickWinner(deal.trick);
  deal.trick.Clear(winner);
  return winner;
}

template <class Rules>
int OpenPlays<Rules>::NormalBotCard(const OpenDeal& deal, std::uint64_t leadDraws) {
  const int seat = deal.trick.Turn();
  // The bots remember every card played, those on the board among them.
  const BotMemory memory{kWholeDeck & ~deal.Cards(), deal.trumpedSuits};
  const int tricksDone = kCardsPerHand - deal.TricksLeft();
  const int firstSuit = static_cast<int>((leadDraws >> (2 * tricksDone)) & 3);
  return RulesCore<Rules>::NormalCard(deal.hands[static_cast<std::size_t>(seat)], deal.trick, memory,
                                      [firstSuit] { return firstSuit; })
      .card;
}

template struct OpenPlays<CallBreakRules>;
template struct OpenPlays<CallBridgeRules>;

}  // namespace table
