// The human's legal plays in both games: which cards may follow, trump and
// over-trump; how they are offered (playable cards untinted with one handler,
// the rest tinted and deaf); the "Your Turn." prompt; and the tap that plays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Image.h"
#include "table/CBUiManager.h"
#include "table/tests/CardCases.h"
#include "table/tests/RuleCases.h"

namespace table::testing {
namespace {

template <class Rules>
class LegalPlayTest : public CardCaseTest<Rules> {
 protected:
  Codes Playable(int led, const Board& board) const {
    return this->Codes(this->HandOf(0), this->HandOf(0).PlayableCards(led, board));
  }
  // The cards the hand offers now: untinted, with exactly one handler.
  Codes Offered() const {
    Codes offered;
    for (const Card* card : this->HandOf(0).allCardsInfo) {
      const bool untinted = card->background->Tint() == engine::Color::White();
      const bool tinted = card->background->Tint() == card->deactivateColor;
      EXPECT_TRUE(untinted || tinted) << card->Code();
      if (untinted) {
        EXPECT_EQ(card->OnClickEvent.size(), 1u) << card->Code() << " is offered";
        offered.push_back(card->Code());
      } else {
        EXPECT_TRUE(card->OnClickEvent.empty()) << card->Code() << " is tinted";
      }
    }
    return offered;
  }
  void HidePrompt() { CBUiManagerT<Rules>::instance->HideNotificationText(); }
  void ShowText(const std::string& text) { CBUiManagerT<Rules>::instance->SetNotification(text); }
};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(LegalPlayTest, Games);

template <class Rules>
const Codes& Expected(const LegalCase& c) {
  return kIsCallBreak<Rules> ? c.callBreak : c.callBridge;
}

TYPED_TEST(LegalPlayTest, PlayableCardsFollowTheRulesOfEachGame) {
  for (const auto& c : kLegalCases) {
    SCOPED_TRACE(c.name);
    this->GiveHand(0, c.hand);
    EXPECT_EQ(this->Playable(c.led, this->BoardOf(c.board)), Expected<TypeParam>(c));
  }
}

TYPED_TEST(LegalPlayTest, OnlyThePlayableCardsAreOfferedAndTheTrickCountChangesNothing) {
  for (const auto& c : kLegalCases) {
    for (const int tricksDone : {0, 7}) {
      SCOPED_TRACE(std::string(c.name) + ", tricks done " + std::to_string(tricksDone));
      this->GiveHand(0, c.hand);
      auto& hand = this->HandOf(0);
      // Start from the opposite of what the offer must leave.
      for (Card* card : hand.allCardsInfo) {
        card->MakeDeactive();
        card->OnClickEvent.assign(2, [] {});
      }
      hand.clickDone = true;
      hand.WhichCardsAreValidForPlaying(c.led, this->BoardOf(c.board), tricksDone);
      EXPECT_EQ(this->Offered(), Expected<TypeParam>(c));
      EXPECT_FALSE(hand.clickDone);
    }
  }
}

TYPED_TEST(LegalPlayTest, TheTurnPromptShowsOnlyWhenLeadingTheFirstTrick) {
  const struct {
    const char* name;
    int led;
    Codes board;
    int tricksDone;
    bool prompt;
  } cases[] = {
      {"leading the first trick", -1, {}, 0, true},
      {"leading a later trick", -1, {}, 5, false},
      {"following in the first trick", 3, {"H9"}, 0, false},
      {"following in a later trick", 3, {"H9"}, 12, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    this->GiveHand(0, {"H5", "S2", "D7"});
    this->HidePrompt();
    this->HandOf(0).WhichCardsAreValidForPlaying(c.led, this->BoardOf(c.board), c.tricksDone);
    EXPECT_EQ(this->Status(), c.prompt ? "Your Turn." : "");
  }
}

// The human plays last: seats 1, 2 and 3 have laid the trick, and the trick
// engine gives the turn to seat 0.
TYPED_TEST(LegalPlayTest, ATapPlaysTheTappedPlayableCardOnlyOnce) {
  this->FreshDeal();
  this->GiveHand(0, {"H5", "C4", "H13", "D9"});
  this->Lay(1, {"H7", "D2", "H12"});
  auto& game = this->TheGame();
  game.handCount = 3;
  game.RoundStart(0, false);
  auto& hand = this->HandOf(0);
  const Codes playable = kIsCallBreak<TypeParam> ? Codes{"H13"} : Codes{"H5", "H13"};
  EXPECT_EQ(this->Offered(), playable);

  // A tinted card does nothing at all.
  this->CardOf("C4").OnClick();
  EXPECT_FALSE(hand.clickDone);
  this->Advance(2);
  EXPECT_EQ(game.currentCardsOnBoard.size(), 3u);
  EXPECT_EQ(this->HandCodes(0), (Codes{"H5", "C4", "H13", "D9"}));

  // The king, then at once the 5: only the king is played.
  this->ShowText("hint");
  this->CardOf("H13").OnClick();
  EXPECT_EQ(this->Status(), "") << "a tap hides the text line";
  EXPECT_TRUE(hand.clickDone);
  for (const Card* card : hand.allCardsInfo) EXPECT_EQ(card->background->Tint(), engine::Color::White()) << card->Code();
  this->CardOf("H5").OnClick();
  this->RunUntil([&] { return game.currentCardsOnBoard.size() == 4; }, 5);
  EXPECT_EQ(game.currentCardsOnBoard.back(), &this->CardOf("H13"));
  EXPECT_EQ(game.savingCardForWinnerDecider[0], &this->CardOf("H13"));
  EXPECT_EQ(this->HandCodes(0), (Codes{"H5", "C4", "D9"}));
  EXPECT_EQ(hand.cards & SuitCards(3), Bit(CardIndex(3, 5))) << "one heart left, the 5";
  EXPECT_TRUE(game.IsCardAlreadyPlayed(3, 13));

  // The king wins; the human leads the next trick: everything offered, no prompt.
  this->HidePrompt();
  this->RunUntil([&] { return game.roundCount == 1 && game.handCount == 1; }, 10);
  EXPECT_EQ(game.currentRoundPlayingCardType, -1);
  EXPECT_EQ(this->Offered(), (Codes{"H5", "C4", "D9"}));
  EXPECT_FALSE(hand.clickDone);
  EXPECT_EQ(this->Status(), "");

  // Leading, the tapped card's suit becomes the led suit.
  this->CardOf("C4").OnClick();
  EXPECT_EQ(game.currentRoundPlayingCardType, 2);
}

}  // namespace
}  // namespace table::testing
