#pragma once
// Helpers for tables of card cases on a real table scene: a clean deal state,
// tricks laid by named seats, cards remembered from earlier tricks, and hands
// and decks read back as card codes ("H14": suit letter S D C H and value).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "table/tests/TableFixture.h"

namespace table::testing {

using Codes = std::vector<std::string>;

// The suit of a card code: S 0, D 1, C 2, H 3.
inline int SuitOf(const std::string& code) {
  switch (code.at(0)) {
    case 'S': return 0;
    case 'D': return 1;
    case 'C': return 2;
    case 'H': return 3;
    default: return -1;
  }
}

// Whether a test runs the Call Break table.
template <class Rules>
inline constexpr bool kIsCallBreak = std::is_same_v<Rules, CallBreakRules>;

template <class Rules>
class CardCaseTest : public TableTest<Rules> {
 protected:
  void SetUp() override { this->OpenTable(); }

  // The trick engine as at the start of a deal: no trick, no memory, no trumped suit.
  void FreshDeal() {
    auto& game = this->TheGame();
    game.currentCardsOnBoard.clear();
    game.savingCardForWinnerDecider.fill(nullptr);
    game.memory = BotMemory{};
    game.cannotHold.fill(0);
    game.currentRoundPlayingCardType = -1;
    game.handCount = 0;
    game.roundCount = 0;
  }
  // The cards land on the current trick as the hands put them there: the
  // first card from `leader`, the next from the seat after, and so on. The
  // first card sets the led suit.
  void Lay(int leader, const Codes& codes) {
    auto& game = this->TheGame();
    for (std::size_t i = 0; i < codes.size(); ++i) {
      Card& card = this->CardOf(codes[i]);
      if (game.currentCardsOnBoard.empty()) game.currentRoundPlayingCardType = card.cardType;
      game.SetCurrentCardsOnBoard(card, (leader + static_cast<int>(i)) % 4);
      game.MemorizingPlayedCards(card.cardType, card.cardValue);
    }
  }
  // Cards played in earlier tricks of this deal.
  void Remember(const Codes& codes) {
    for (const auto& code : codes) {
      const Card& card = this->CardOf(code);
      this->TheGame().MemorizingPlayedCards(card.cardType, card.cardValue);
    }
  }
  Codes HandCodes(int seat) const {
    Codes codes;
    for (const Card* card : this->HandOf(seat).allCardsInfo) codes.push_back(card->Code());
    return codes;
  }
  // The code of the card at a hand position ("-" when there is none).
  std::string CodeAt(int seat, int position) const {
    const auto& cards = this->HandOf(seat).allCardsInfo;
    if (position < 0 || position >= static_cast<int>(cards.size())) return "-";
    return cards[static_cast<std::size_t>(position)]->Code();
  }
  Codes DeckCodes(std::size_t from, std::size_t to) const {
    Codes codes;
    const auto& cards = this->TheManager().deck->allCards;
    for (std::size_t i = from; i < to && i < cards.size(); ++i) codes.push_back(cards[i]->Code());
    return codes;
  }
  // Puts these cards on top of the deck, in this order; the rest keep their order behind them.
  void ArrangeDeck(const Codes& top) {
    auto& cards = this->TheManager().deck->allCards;
    std::vector<Card*> arranged;
    for (const auto& code : top) arranged.push_back(&this->CardOf(code));
    for (Card* card : cards)
      if (std::find(arranged.begin(), arranged.end(), card) == arranged.end()) arranged.push_back(card);
    cards = arranged;
  }
};

}  // namespace table::testing
