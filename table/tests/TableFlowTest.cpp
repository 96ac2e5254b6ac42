// A deal as the player sees it: the status line's texts in order, the glows
// and seat labels following the play, the timing of the deal animation and of
// the end of a trick (to one frame), the taps that must do nothing, and the
// guards against starting a second bid chain or a second deal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/FadeGroup.h"
#include "table/tests/Recorder.h"
#include "table/tests/TableFixture.h"

namespace table::testing {
namespace {

// Drives a table scene in virtual time and compares what it shows with the events that a Recorder
// collects. A test opens a table through the fixture, lets PlayUntil tap by way of the autoplayer
// until some event or state turns up, then moves with RunToFrameAt to exact offsets from that
// event's time. The recorder, the audio output and the engine share one event queue, so their
// times can be compared directly. The typed tests run once for each of the two rule sets. kFrame
// is the step back that shows the state just before an expected change.
constexpr double kFrame = 1.0 / 60;

// The base class depends on the template parameter, so its members are found only through this->
// or a qualified name; a bare engine or loop would not compile here.
template <class Rules>
class TableFlowTest : public TableTest<Rules> {
 protected:
  // The base constructor has already added the TableWatch service, so its instance exists here.
  // The recorder joins before a test opens a table and therefore misses no event of the first
  // deal.
  TableFlowTest() : recorder(this->engine.queue) { TableWatch::instance->Add(recorder); }

  // Plays through taps until the condition holds (checked after every event).
  void PlayUntil(const std::function<bool()>& done, double limit = 600) {
    // The limit bounds each single wait, not the whole play; the 2000 steps bound the number of
    // taps. A failed assertion leaves only this helper, so the calling test still runs on.
    for (int step = 0; step < 2000 && !done(); ++step) {
      ASSERT_TRUE(this->loop.RunUntil([&] { return done() || player.CanAct(); }, limit));
      // When the condition and a possible tap come up together, the condition wins: no tap is
      // made, and the test finds the table just as it was at that moment.
      if (!done()) {
        ASSERT_TRUE(player.Act());
      }
    }
    ASSERT_TRUE(done());
  }
  // Virtual times of a sound's playbacks.
  std::vector<double> SoundTimes(const std::string& name) const {
    std::vector<double> times;
    for (const auto& p : this->audio->Plays())
      if (p.clip == name) times.push_back(p.time);
    return times;
  }
  // The first playback of a sound at or after a time.
  double SoundAfter(const std::string& name, double from) const {
    // The tolerance keeps a sound played exactly at the asked time from being lost to rounding.
    // The result -1 lies before every virtual time, so a missing sound fails the caller's
    // comparison.
    for (double t : SoundTimes(name))
      if (t >= from - 1e-9) return t;
    return -1;
  }
  bool GlowOn(int seat) const { return this->NodeAt("Glow" + std::to_string(seat))->ActiveSelf(); }
  std::string Label(int seat) const {
    return this->NodeAt("Score" + std::to_string(seat) + "/Text")->GetText()->Text();
  }
  // Runs fixed frames up to (and including) the first frame at or after the time.
  void RunToFrameAt(double time) {
    while (this->engine.queue.Now() < time - 1e-9) this->loop.Frame();
  }

  Recorder recorder;
  AutoplayerT<Rules> player{this->engine, 31};
};

using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(TableFlowTest, Games);

TYPED_TEST(TableFlowTest, TheStatusLineTellsTheDealInOrder) {
  this->OpenTable();
  // Bids go round from the seat after the dealer, so dealer 3 gives the order 0, 1, 2, 3 and
  // bids[seat] below is that seat's own bid.
  this->TheGame().dealerIndex = 3;  // the human bids first and leads the first trick
  std::vector<std::string> statuses;
  // Keeps a text only when it differs from the last one kept and skips the hidden note, so "Your
  // Turn." coming back trick after trick stays a single entry.
  const auto watch = [&] {
    const std::string s = this->Status();
    if (!s.empty() && (statuses.empty() || statuses.back() != s)) statuses.push_back(s);
  };
  // The condition doubles as the sampler: PlayUntil evaluates it again and again, and each
  // evaluation looks at the status line once.
  this->PlayUntil([&] {
    watch();
    return !this->recorder.Of("scored").empty();
  });
  std::vector<std::string> expected = {"Round start in 3", "Round start in 2", "Round start in 1"};
  // Without bids the count-down is followed directly by the human's turn to lead, so nothing is
  // added between them.
  if (!TypeParam::kFirstDealWithoutBids) {
    const auto bids = this->recorder.Of("bid");
    ASSERT_EQ(bids.size(), 4u);
    const char* names[] = {"", "Right player", "Top player", "Left player"};
    expected.push_back("Bidding");
    // The recorder is the same for both games, while NumberText takes the game's own Number type,
    // hence the cast.
    expected.push_back("You bid " + TypeParam::NumberText(static_cast<typename TypeParam::Number>(bids[0].value)));
    for (int seat = 1; seat < 4; ++seat) {
      expected.push_back(std::string(names[seat]) + " bidding");
      expected.push_back(std::string(names[seat]) + " bid " +
                         TypeParam::NumberText(static_cast<typename TypeParam::Number>(bids[seat].value)));
    }
  }
  expected.push_back("Your Turn.");
  // Comparing the whole lists also catches an extra text or a wrong order, not just a missing one.
  EXPECT_EQ(statuses, expected);
}

TYPED_TEST(TableFlowTest, GlowsAndSeatLabelsFollowThePlay) {
  this->OpenTable();
  std::vector<std::string> problems;
  // These counters live outside the condition, which runs many times, so that each bid and each
  // trick is handled once.
  int bidsSeen = 0, tricksSeen = 0;
  std::array<int, 4> tricks{};
  this->PlayUntil([&] {
    const auto bids = this->recorder.Of("bid");
    const auto won = this->recorder.Of("trick");
    // While a seat thinks about its bid, its glow alone is on.
    if (const std::string s = this->Status(); s.find("bidding") != std::string::npos || s == "Bidding") {
      // The seat is read from the text: plain "Bidding" is the human at 0, then R for right is 1,
      // T for top is 2, and what remains is left, 3.
      const int seat = s == "Bidding" ? 0 : s[0] == 'R' ? 1 : s[0] == 'T' ? 2 : 3;
      for (int i = 0; i < 4; ++i)
        if (this->GlowOn(i) != (i == seat)) problems.push_back("glow " + std::to_string(i) + " while " + s);
    }
    for (; bidsSeen < static_cast<int>(bids.size()); ++bidsSeen) {
      const auto& bid = bids[static_cast<std::size_t>(bidsSeen)];
      // No trick can be taken before the bidding ends, so the part before the slash must still be
      // 0.
      const std::string want = "0/" + TypeParam::NumberText(static_cast<typename TypeParam::Number>(bid.value));
      if (this->Label(bid.seat) != want) problems.push_back("label " + this->Label(bid.seat) + " after a bid, not " + want);
    }
    for (; tricksSeen < static_cast<int>(won.size()); ++tricksSeen) {
      const int winner = won[static_cast<std::size_t>(tricksSeen)].seat;
      ++tricks[static_cast<std::size_t>(winner)];
    }
    return !this->recorder.Of("scored").empty();
  });
  // The message is evaluated only when the expectation fails, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  // At the end of the deal every label shows tricks taken over the bid.
  std::array<float, 4> bids{};
  // A seat without a bid event keeps 0 here, so after a deal without bids its label must show its
  // tricks over zero.
  for (const auto& b : this->recorder.Of("bid")) bids[static_cast<std::size_t>(b.seat)] = b.value;
  for (int seat = 0; seat < 4; ++seat)
    EXPECT_EQ(this->Label(seat), std::to_string(tricks[static_cast<std::size_t>(seat)]) + "/" +
                                     TypeParam::NumberText(static_cast<typename TypeParam::Number>(bids[static_cast<std::size_t>(seat)])));
}

TYPED_TEST(TableFlowTest, TheDealAnimationKeepsItsTimeline) {
  this->OpenTable();
  this->PlayUntil([&] { return !this->recorder.Of("deal").empty(); });
  const double dealt = this->recorder.Of("deal").front().time;
  auto& hand = this->HandOf(0);
  for (const auto* card : hand.allCards) EXPECT_FLOAT_EQ(card->GetFadeGroup()->Alpha(), 0.2f) << "faint at once";
  this->RunToFrameAt(dealt + 3.25);
  for (std::size_t i = 0; i < hand.allCards.size(); ++i) {
    const auto* card = hand.allCards[i];
    // For 13 cards this runs from -660 at i = 0 through 0 at i = 6 to 660 at i = 12, which centres
    // the hand.
    EXPECT_FLOAT_EQ(card->LocalPosition().x, -660.0f + 110.0f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(card->LocalPosition().y, -415.0f);
    EXPECT_EQ(card->Scale(), (engine::Vec2{1.25f, 1.3f}));
    EXPECT_FLOAT_EQ(card->GetFadeGroup()->Alpha(), 1.0f);
  }
  // Eight seconds lie beyond the second sort at 4.5 s and the 2 s pause after it, so a deal
  // without bids has had time for its first lead.
  this->RunToFrameAt(dealt + 8);
  EXPECT_DOUBLE_EQ(this->SoundAfter("CardDeal", dealt), dealt + 1);
  const auto sorts = this->SoundTimes("CardSort");
  ASSERT_EQ(sorts.size(), 2u);
  EXPECT_DOUBLE_EQ(sorts[0], dealt + 3.75);
  EXPECT_DOUBLE_EQ(sorts[1], dealt + 4.5);
  // From left to right: hearts, clubs, diamonds, spades, each highest first.
  for (std::size_t i = 1; i < hand.allCardsInfo.size(); ++i) {
    const auto* a = hand.allCardsInfo[i - 1];
    const auto* b = hand.allCardsInfo[i];
    // Sorting runs downwards in both the suit's value and the card's. The comparison is strict
    // because no card occurs twice.
    EXPECT_TRUE(a->cardType > b->cardType || (a->cardType == b->cardType && a->cardValue > b->cardValue));
  }
  if (TypeParam::kFirstDealWithoutBids) {
    // No bidding: the seat after the dealer leads 2 s after the second sort.
    const auto plays = this->recorder.Of("play");
    ASSERT_FALSE(plays.empty());
    EXPECT_EQ(plays.front().seat, 1);
  } else {
    // Bidding starts 2 s after the second sort; the first seat lights up 0.75 s later.
    this->RunToFrameAt(dealt + 50);
    // No taps are needed on the way: seat 1, a bot, bids before the human does.
    ASSERT_FALSE(this->recorder.Of("bid").empty());
  }
}

TYPED_TEST(TableFlowTest, BiddingStartsTwoSecondsAfterTheSecondSort) {
  this->OpenTable();
  this->PlayUntil([&] { return !this->recorder.Of("deal").empty(); });
  const double dealt = this->recorder.Of("deal").front().time;
  // The second sort comes at 4.5 s and bidding 2 s later, at 6.5 s; with the 0.75 s pause the glow
  // is due at 7.25 s. Looking one frame before and again on the frame catches a change that comes
  // early as well as one that comes late.
  this->RunToFrameAt(dealt + 6.5 + 0.75 - kFrame);
  EXPECT_FALSE(this->GlowOn(1));
  this->RunToFrameAt(dealt + 6.5 + 0.75);
  if (TypeParam::kFirstDealWithoutBids) {
    EXPECT_FALSE(this->GlowOn(1)) << "no bid turns in the first deal of a new game";
  } else {
    EXPECT_TRUE(this->GlowOn(1));
    EXPECT_EQ(this->Status(), "Right player bidding");
  }
}

TYPED_TEST(TableFlowTest, TheEndOfATrickKeepsItsTimeline) {
  this->OpenTable();
  this->PlayUntil([&] { return this->recorder.Of("play").size() == 4; });
  const double landed = this->recorder.Of("play").back().time;
  // The winner is already recorded when the fourth card lands, long before the table shows it.
  const int winner = this->recorder.Of("trick").front().seat;
  auto& game = this->TheGame();
  // A copy, indexed by seat, so the checks below keep to this trick's cards even if the game
  // changes its own array.
  std::array<Card*, 4> trick = game.savingCardForWinnerDecider;
  // The sequence starts with the winner, so entries 1 to 3 are the other seats in vanishing order.
  // For winner 2 it is 2, 3, 0, 1: seat 3 goes at 1.0 s, seat 0 at 1.3 s and seat 1 at 1.6 s.
  const auto q = CBPlayerCardsT<TypeParam>::MoveCardSequence(winner);
  const auto alpha = [&](int seat) { return trick[static_cast<std::size_t>(seat)]->Node().GetFadeGroup()->Alpha(); };

  this->RunToFrameAt(landed + 0.5 - kFrame);
  EXPECT_FALSE(this->GlowOn(winner));
  this->RunToFrameAt(landed + 0.5);
  EXPECT_TRUE(this->GlowOn(winner)) << "the winner glows half a second after the last card";
  const double vanishes[] = {1.0, 1.3, 1.6};
  for (int k = 1; k <= 3; ++k) {
    this->RunToFrameAt(landed + vanishes[k - 1] - kFrame);
    EXPECT_GT(alpha(q[static_cast<std::size_t>(k)]), 0.0f) << "card " << k << " still there";
    this->RunToFrameAt(landed + vanishes[k - 1]);
    EXPECT_EQ(alpha(q[static_cast<std::size_t>(k)]), 0.0f) << "card " << k << " gone at +" << vanishes[k - 1];
  }
  const std::string before = this->Label(winner);
  this->RunToFrameAt(landed + 2.55 - kFrame);
  EXPECT_EQ(this->Label(winner), before);
  this->RunToFrameAt(landed + 2.55);
  EXPECT_NE(this->Label(winner), before) << "the trick is credited when the fade starts";
  EXPECT_DOUBLE_EQ(this->SoundAfter("CardTake", landed), landed + 1.0);
  EXPECT_DOUBLE_EQ(this->SoundAfter("CardPopUp", landed), landed + 2.3);
  // Searching from 1.1 s steps over the first CardTake at 1.0 s and finds the second.
  EXPECT_DOUBLE_EQ(this->SoundAfter("CardTake", landed + 1.1), landed + 2.55);
  this->RunToFrameAt(landed + 3.55 - kFrame);
  EXPECT_EQ(game.roundCount, 0);
  this->RunToFrameAt(landed + 3.55);
  EXPECT_EQ(game.roundCount, 1) << "the next trick begins 3.55 s after the last card landed";
  EXPECT_EQ(game.handCount, 1) << "and its leader, the winner, has been asked";
}

TYPED_TEST(TableFlowTest, TheSweepGoesRoundTheTableFromTheWinner) {
  using Cards = CBPlayerCardsT<TypeParam>;
  // Row w belongs to winner w. A path ends at the winner, the vanishing order begins there, so
  // each path is its vanishing order shifted by one seat.
  const std::vector<std::vector<int>> paths = {{1, 2, 3, 0}, {2, 3, 0, 1}, {3, 0, 1, 2}, {0, 1, 2, 3}};
  const std::vector<std::vector<int>> vanish = {{0, 1, 2, 3}, {1, 2, 3, 0}, {2, 3, 0, 1}, {3, 0, 1, 2}};
  for (int w = 0; w < 4; ++w) {
    const auto p = Cards::CardTakeAwayAnimSequence(w);
    const auto q = Cards::MoveCardSequence(w);
    EXPECT_EQ(std::vector<int>(p.begin(), p.end()), paths[static_cast<std::size_t>(w)]);
    EXPECT_EQ(std::vector<int>(q.begin(), q.end()), vanish[static_cast<std::size_t>(w)]);
  }
}

// The corners' reach of a node on the canvas (nodes here are moved and scaled, not turned).
struct Span {
  float left, bottom, right, top;
  // Strict comparisons: spans that only share an edge, such as 0 to 10 and 10 to 20, do not
  // overlap.
  bool Overlaps(const Span& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};
Span SpanOf(const engine::Node& node) {
  const engine::Vec2 c = engine::UiTree::CentreOf(node);
  // Without rotation, a and d are the horizontal and vertical scale: a node 100 wide at scale 1.25
  // reaches 62.5 to each side.
  const engine::Vec2 half{node.Size().x * node.WorldTransform().a / 2, node.Size().y * node.WorldTransform().d / 2};
  return {c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y};
}

TYPED_TEST(TableFlowTest, TheHandClosesUpAfterEachCardAndEveryTurnIsCued) {
  this->OpenTable();
  auto& hand = this->HandOf(0);
  const engine::Node& cue = *this->NodeAt("TurnCue");
  for (int played = 0; played < 13; ++played) {
    SCOPED_TRACE(::testing::Message() << "after " << played << " cards");
    // clickDone is false only while the human may play a card, so this stops at the turn before
    // the autoplayer taps.
    this->PlayUntil([&] { return !hand.clickDone; });
    EXPECT_TRUE(cue.ActiveSelf()) << "the player's turn is cued";
    this->Advance(CBPlayerCardsT<TypeParam>::kCloseUpSeconds);
    const int count = static_cast<int>(hand.allCards.size());
    ASSERT_EQ(count, 13 - played);
    for (int i = 0; i < count; ++i) {
      const engine::Vec2 place = hand.CardPlace(i, count);
      EXPECT_FLOAT_EQ(hand.allCards[static_cast<std::size_t>(i)]->LocalPosition().x, place.x) << "card " << i;
    }
    // Centred and evenly spaced: no gap where a card was.
    EXPECT_NEAR(hand.CardPlace(0, count).x + hand.CardPlace(count - 1, count).x, 0, 1e-3);
    // The glow of the player's seat lies where the hand does not cover it.
    for (const engine::Node* card : hand.allCards)
      EXPECT_FALSE(SpanOf(*this->NodeAt("Glow0")).Overlaps(SpanOf(*card)));
    ASSERT_TRUE(this->player.Act());
    EXPECT_FALSE(cue.ActiveSelf()) << "gone with the tap";
  }
  EXPECT_EQ(this->NodeAt("PlayerName")->GetText()->Text(), "You") << "no name stored yet";
}

TYPED_TEST(TableFlowTest, CardTapsDoNothingWhileTheHumanMayNotPlay) {
  this->OpenTable();
  this->TheGame().dealerIndex = 3;  // the human bids first
  this->TheManager().firstRound = false;  // a Call Bridge deal with bidding
  this->PlayUntil([&] { return this->TheBidding().AwaitingBid() && this->TheBidding().PanelIn(); });
  auto& hand = this->HandOf(0);
  ASSERT_TRUE(hand.clickDone);
  const auto before = hand.allCards.size();
  for (auto* card : hand.allCards) this->engine.ui.TapCentreOf(*card);
  // Leaves time for a wrongly accepted card to reach the recorder before the checks.
  this->Advance(2);
  EXPECT_EQ(hand.allCards.size(), before);
  EXPECT_TRUE(this->recorder.Of("play").empty());
}

TYPED_TEST(TableFlowTest, OnePressOfTheBidButtonConfirmsOneBid) {
  this->OpenTable();
  this->TheGame().dealerIndex = 3;
  this->TheManager().firstRound = false;
  this->PlayUntil([&] { return this->TheBidding().AwaitingBid() && this->TheBidding().PanelIn(); });
  ASSERT_TRUE(this->Tap(this->Path("BidPanel/Bid")));
  ASSERT_TRUE(this->Tap(this->Path("BidPanel/Bid"))) << "the panel is still there while it slides out";
  this->Advance(0.3);
  // The result is left unchecked, since by now the sliding panel may be out of reach; what counts
  // is that no further bid follows.
  this->Tap(this->Path("BidPanel/Bid"));
  this->PlayUntil([&] { return !this->recorder.Of("play").empty(); });
  // A second chain of bid turns would run alongside the first, so play goes on long enough for its
  // bids to show up.
  this->Advance(20);
  const auto bids = this->recorder.Of("bid");
  ASSERT_EQ(bids.size(), 4u) << "one chain of bid turns";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bids[static_cast<std::size_t>(i)].seat, i);
}

TYPED_TEST(TableFlowTest, ASecondStartWhileACountDownRunsStartsNoSecondDeal) {
  this->OpenTable();
  this->StartFirstDeal();
  this->Advance(1);  // the panel has gone; the count-down runs
  // Called directly, since the start button has gone; both calls fall inside the three-second
  // count-down.
  this->TheManager().RoundStartWaitTime();
  this->Advance(1);
  this->TheManager().RoundStartWaitTime();
  this->PlayUntil([&] { return !this->recorder.Of("scored").empty(); });
  EXPECT_EQ(this->recorder.Of("deal").size(), 1u);
  // Thirteen tricks of four cards; a second deal running beside the first would add to this count.
  EXPECT_EQ(this->recorder.Of("play").size(), 52u);
  EXPECT_TRUE(this->engine.log.Mentions("already under way"));
}

}  // namespace
}  // namespace table::testing
