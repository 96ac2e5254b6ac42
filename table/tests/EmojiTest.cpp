// Emoji reactions: the two lists, the chances, the bots' answers, and one
// emoji per seat at a time.

#include <gtest/gtest.h>

#include <algorithm>

#include "table/tests/TableFixture.h"

namespace table::testing {
namespace {

// Drives emoji reactions on a real Call Break table, opened once per test by the constructor. Some
// tests call the controller directly and others tap the panel's buttons; both then advance the
// clock and read the outcome from the scene, as the children of a seat's anchor node.
class EmojiTest : public TableTest<CallBreakRules> {
 protected:
  EmojiTest() { OpenTable(); }
  EmojiController& Emoji() const { return *EmojiController::instance; }
  engine::Node& Seat(int seat) const { return *NodeAt("EmojiSeat" + std::to_string(seat)); }
  // The emoji number shown at a seat, or -1.
  int Shown(int seat) const {
    const engine::Node& anchor = Seat(seat);
    if (anchor.ChildCount() == 0) return -1;
    // The last child is the newest, and its number follows the first five characters of its name:
    // "Emoji14" gives 14.
    return std::stoi(anchor.Child(anchor.ChildCount() - 1).Name().substr(5));
  }
  static bool In(const std::vector<int>& list, int n) { return std::find(list.begin(), list.end(), n) != list.end(); }
};

TEST_F(EmojiTest, TheHappyAndUnhappyLists) {
  EXPECT_EQ(EmojiController::positiveReactionEmojiNo, (std::vector<int>{1, 2, 5, 6, 8, 9, 12, 14}));
  // 12 stands in both lists and 13 in neither, so the answer cases below try both.
  EXPECT_EQ(EmojiController::negativeReactionEmojiNo, (std::vector<int>{0, 3, 4, 7, 10, 11, 12, 15}));
  EXPECT_EQ(Emoji().allemojies.size(), 16u);
}

TEST_F(EmojiTest, ABotShowsAnEmojiOnceInSoManyTimes) {
  int shown = 0;
  constexpr int kTries = 4000;
  for (int i = 0; i < kTries; ++i) {
    // Clears the seat first, so an emoji left from the try before is not counted again.
    Emoji().KillAll(2);
    Emoji().StartSequence(Emoji().ShowBotEmoji(2, 8, true, 0.01f));
    Advance(0.05);
    if (Shown(2) >= 0) {
      ++shown;
      EXPECT_TRUE(In(EmojiController::positiveReactionEmojiNo, Shown(2)));
    }
  }
  // One in eight: 500 expected; a fair source stays well within 400 to 600.
  EXPECT_GT(shown, 400);
  // The standard deviation is about 21 (the root of 4000 x 1/8 x 7/8), so both limits lie almost
  // five deviations from 500.
  EXPECT_LT(shown, 600);
}

TEST_F(EmojiTest, TheAnswerToThePlayerComesLaterAndInTheOppositeMood) {
  struct Case {
    int sent;
    bool happyAnswer;
  };
  // 12, though also a happy emoji, draws an unhappy answer; 13, in neither list, draws a happy
  // one.
  const Case cases[] = {{5, false}, {12, false}, {13, true}, {0, true}};
  for (const auto& c : cases) {
    int answers = 0;
    for (int i = 0; i < 200; ++i) {
      for (int seat = 1; seat < 4; ++seat) Emoji().KillAll(seat);
      Emoji().GiveReactionToPlayerEmoji(c.sent);
      Advance(2.4);
      for (int seat = 1; seat < 4; ++seat) EXPECT_EQ(Shown(seat), -1) << "nothing before 2.5 s";
      // 2.4 + 0.2 = 2.6 s, just past the delay.
      Advance(0.2);
      for (int seat = 1; seat < 4; ++seat) {
        if (Shown(seat) < 0) continue;
        ++answers;
        const auto& list = c.happyAnswer ? EmojiController::positiveReactionEmojiNo : EmojiController::negativeReactionEmojiNo;
        EXPECT_TRUE(In(list, Shown(seat))) << "answer to " << c.sent;
      }
    }
    EXPECT_GT(answers, 25) << "about one in four of 200";
    EXPECT_LT(answers, 80);
  }
}

TEST_F(EmojiTest, ASecondEmojiReplacesTheFirstAtTheSeat) {
  StartFirstDeal();
  Advance(1);
  ASSERT_TRUE(Tap(Path("EmojiButton")));
  Advance(0.6);
  ASSERT_TRUE(Tap(Path("EmojiPanel/Emoji3")));
  EXPECT_EQ(Shown(0), 3);
  Advance(0.6);
  ASSERT_TRUE(Tap(Path("EmojiButton")));
  Advance(0.6);
  ASSERT_TRUE(Tap(Path("EmojiPanel/Emoji14")));
  // Shown reads only the last child, so it would give 14 even with the 3 still beneath; the count
  // proves that one gone.
  EXPECT_EQ(Seat(0).ChildCount(), 1u);
  EXPECT_EQ(Shown(0), 14);
  EXPECT_EQ(Seat(0).Child(0).Scale(), (engine::Vec2{170, 170}));
}

TEST_F(EmojiTest, ThePlayersEmojiShowsOverTheBidPanelAndUnderTheDialogs) {
  // A higher sibling index draws later, hence on top; this compares only nodes under the same
  // parent.
  const int seat = Seat(0).SiblingIndex();
  struct Case {
    const char* node;
    bool emojiAbove;
  };
  const Case cases[] = {{"BidPanel", true}, {"EmojiPanel", true}, {"Scoreboard", false}, {"BackPanel", false}};
  for (const auto& c : cases)
    EXPECT_EQ(seat > NodeAt(c.node)->SiblingIndex(), c.emojiAbove) << c.node;
}

}  // namespace
}  // namespace table::testing
