// The scoreboard of both tables: the rows and totals it writes at the end of
// each deal, the crown, the headings and buttons of the three end-of-deal
// cases, the show animation, the celebration of a win, the next-hand button,
// new game and home, the view during play and the table's button that opens
// it, panel moves replaced before they end, the list scrolled to its newest
// row, and a resumed game's totals and rows.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/FadeGroup.h"
#include "engine/ScrollView.h"
#include "engine/UiTree.h"
#include "table/CallBridgeSaveSystem.h"
#include "table/tests/ScoreTableTest.h"

namespace table::testing {
namespace {

// One deal's end on an idle table and what the scoreboard then shows.
template <class Number>
struct RowCase {
  const char* what;
  int dealsFinished;
  std::array<Number, 4> before;
  std::array<Number, 4> bids;
  std::array<int, 4> tricks;
  const char* round;
  std::array<const char*, 4> row;
  std::array<const char*, 4> totals;
};

template <class Rules>
class ScoreboardTest : public ScoreTableTest<Rules> {
 protected:
  using Value = typename Rules::Number;
  float BodyY() const { return this->NodeAt("Scoreboard/Body")->AnchoredPosition().y; }
  float DimAlpha() const { return this->NodeAt("Scoreboard/Dim")->GetFadeGroup()->Alpha(); }
  bool DimOn() const { return this->Shown("Scoreboard/Dim"); }
  int CrownShown() const {
    int shown = -1;
    for (int seat = 0; seat < 4; ++seat)
      if (this->Shown("Scoreboard/Body/Crown" + std::to_string(seat))) {
        EXPECT_EQ(shown, -1) << "more than one crown";
        shown = seat;
      }
    return shown;
  }
  // Which of the buttons and headings are shown.
  struct View {
    bool nextHand, newGame, home, close, scoreboard, youWin, youLose;
    friend bool operator==(const View&, const View&) = default;
  };
  View Seen() const {
    const auto on = [&](const char* n) { return this->Shown(std::string("Scoreboard/Body/") + n); };
    return {on("NextHand"), on("NewGame"), on("Home"), on("Close"), on("ScoreboardText"), on("YouWinText"),
            on("YouLoseText")};
  }
  // Times of the playbacks of a clip, from the given time on.
  std::vector<double> PlayTimes(const std::string& clip, double from) const {
    std::vector<double> times;
    for (const auto& p : this->audio->Plays())
      if (p.clip == clip) times.push_back(p.time - from);
    return times;
  }
  double Now() const { return this->engine.queue.Now(); }
  // Whether the whole of a row lies within the rows' viewport, so the player sees it.
  bool RowInView(std::size_t row) const {
    const engine::Node& view = *this->NodeAt("Scoreboard/Body/Rows");
    const engine::Node& line = this->Rows().Child(row);
    const float y = engine::UiTree::CentreOf(line).y, viewY = engine::UiTree::CentreOf(view).y;
    const float half = line.Size().y / 2, viewHalf = view.Size().y / 2;
    return y + half <= viewY + viewHalf + 0.5f && y - half >= viewY - viewHalf - 0.5f;
  }
  // Whether any row is seen only in part, cut by the viewport's edge.
  bool AnyRowCut() const {
    const engine::Node& view = *this->NodeAt("Scoreboard/Body/Rows");
    const float viewY = engine::UiTree::CentreOf(view).y, viewHalf = view.Size().y / 2;
    for (std::size_t i = 0; i < this->Rows().ChildCount(); ++i) {
      const engine::Node& line = this->Rows().Child(i);
      const float y = engine::UiTree::CentreOf(line).y, half = line.Size().y / 2;
      const bool overlaps = y - half < viewY + viewHalf - 0.5f && y + half > viewY - viewHalf + 0.5f;
      if (overlaps && !RowInView(i)) return true;
    }
    return false;
  }
  // Ends deals one after the other on an idle table, each view let in.
  void EndDeals(int deals) {
    for (int d = 0; d < deals; ++d) {
      this->EndDealWith({0, 0, 0, 0}, {2, 2, 2, 2}, {3, 3, 3, 4});
      this->Advance(1.3);
    }
  }
  bool ScrollSignShown() const { return this->Shown("Scoreboard/Body/ScrollBar"); }
  void CheckRows(const std::vector<RowCase<Value>>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      this->OpenTable();
      this->TheBoard().AllCardPlayCount = c.dealsFinished;
      this->EndDealWith(c.before, c.bids, c.tricks);
      ASSERT_EQ(this->Rows().ChildCount(), 1u);
      EXPECT_EQ(this->RowText(0, "Round"), c.round);
      // The deals before were not shown here (as after a resume): the one row is at the top.
      EXPECT_EQ(this->Rows().Size().y, 120.0f);
      EXPECT_TRUE(this->RowInView(0));
      for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(this->RowText(0, "Score" + std::to_string(seat)), c.row[static_cast<std::size_t>(seat)])
            << "seat " << seat;
        EXPECT_EQ(this->Text("Scoreboard/Body/Total" + std::to_string(seat)), c.totals[static_cast<std::size_t>(seat)])
            << "seat " << seat;
      }
    }
  }

  // A game-ending deal: Call Break's fifth deal; a Call Bridge total reaching 30.
  void EndGameWith(const std::array<Value, 4>& totals) {
    if constexpr (Rules::kDealsPerGame > 0) {
      this->TheBoard().AllCardPlayCount = 4;
      this->TheScore().IsGameOver = true;  // the round driver sets it when it deals the fifth deal
    } else {
      this->TheBoard().AllCardPlayCount = 3;
    }
    this->EndDealWith(totals, {2, 2, 2, 2}, {4, 3, 3, 3});
  }
};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(ScoreboardTest, Games);

class ScoreboardCallBreak : public ScoreboardTest<CallBreakRules> {};
class ScoreboardCallBridge : public ScoreboardTest<CallBridgeRules> {};

TEST_F(ScoreboardCallBreak, RowsShowTheDealsPointsAndTotalsOneDecimal) {
  CheckRows({
                 {"first deal", 0, {0, 0, 0, 0}, {3, 4, 2, 1}, {5, 3, 4, 1}, "1/5", {"3.2", "-4", "2.2", "1"},
                  {"3.2", "-4.0", "2.2", "1.0"}},
                 {"a made 8", 2, {12.3f, 1, -4, 0}, {8, 2, 2, 1}, {9, 1, 2, 1}, "3/5", {"13", "-2", "2", "1"},
                  {"25.3", "-1.0", "-2.0", "1.0"}},
                 {"the fifth deal", 4, {0, 0, 0, 0}, {1, 1, 1, 1}, {10, 1, 1, 1}, "5/5", {"1.9", "1", "1", "1"},
                  {"1.9", "1.0", "1.0", "1.0"}},
             });
}

TEST_F(ScoreboardCallBridge, RowsShowTricksInTheFirstDealAndBidsLater) {
  CheckRows({
                 {"first deal: no bids, the tricks", 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {5, 0, 7, 1}, "1",
                  {"5", "0", "7", "1"}, {"5", "0", "7", "1"}},
                 {"made, missed", 2, {10, -3, 4, 0}, {4, 5, 2, 8}, {4, 2, 3, 4}, "3", {"4", "-5", "2", "-8"},
                  {"14", "-8", "6", "-8"}},
                 {"a made 8", 1, {27, 0, 0, 0}, {2, 2, 2, 8}, {2, 2, 1, 8}, "2", {"2", "2", "-2", "13"},
                  {"29", "2", "-2", "13"}},
             });
}

TYPED_TEST(ScoreboardTest, RowsAccumulateAndTheScrollAreaGrows) {
  const std::string of = TypeParam::kDealsPerGame > 0 ? "/5" : "";
  this->OpenTable();
  this->StartFirstDeal();
  ASSERT_TRUE(this->PlayDeals(1));
  ASSERT_EQ(this->Rows().ChildCount(), 1u);
  EXPECT_EQ(this->RowText(0, "Round"), "1" + of);
  EXPECT_EQ(this->Rows().Size().y, 120);
  const std::string first = this->RowText(0, "Score0");
  ASSERT_TRUE(this->Tap(this->Path("Scoreboard/Body/NextHand")));
  ASSERT_TRUE(this->PlayDeals(2));
  ASSERT_EQ(this->Rows().ChildCount(), 2u);
  EXPECT_EQ(this->RowText(0, "Round"), "1" + of);
  EXPECT_EQ(this->RowText(0, "Score0"), first);
  EXPECT_EQ(this->RowText(1, "Round"), "2" + of);
  EXPECT_EQ(this->Rows().Size().y, 240);
}

TYPED_TEST(ScoreboardTest, TheCrownMarksTheLeaderAlone) {
  struct Case {
    std::array<typename TestFixture::Value, 4> totals;
    int crown;
  };
  const Case cases[] = {{{5, 12, 5, 7}, 1}, {{12, 9, 12, 3}, 0}, {{0, 0, 0, 0}, 0},
                        {{-1, -2, -3, -4}, 0}, {{1, 2, 3, 3}, 2}, {{-5, -2, 0, 1}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.totals[0] << " " << c.totals[1] << " " << c.totals[2] << " " << c.totals[3]);
    this->OpenTable();
    this->TheBoard().AllCardPlayCount = 1;
    this->EndDealWith(c.totals, {0, 0, 0, 0}, {0, 0, 0, 0});
    EXPECT_EQ(this->CrownShown(), c.crown);
  }
}

TYPED_TEST(ScoreboardTest, TheEndOfADealShowsTheButtonsAndHeadingOfItsCase) {
  struct Case {
    const char* what;
    bool over;
    std::array<typename TestFixture::Value, 4> totals;
    typename TestFixture::View view;
  };
  const Case cases[] = {
      {"game not over", false, {3, 1, 2, 0}, {true, false, false, false, true, false, false}},
      {"game over, lost", true, {28, 29, 0, 0}, {false, true, true, false, false, false, true}},
      {"game over, won", true, {29, 28, 0, 0}, {false, true, true, false, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    this->OpenTable();
    this->Advance(1);
    this->TheBoard()._ShowScoreboardInGame();  // the close button was on
    this->Advance(2);
    if (c.over) {
      this->EndGameWith(c.totals);
    } else {
      this->TheBoard().AllCardPlayCount = 1;
      this->EndDealWith(c.totals, {2, 2, 2, 2}, {4, 3, 3, 3});
    }
    EXPECT_TRUE(this->Seen() == c.view);
    EXPECT_EQ(this->TheScore().IsGameOver, c.over);
    this->Advance(6);
    EXPECT_TRUE(this->Seen() == c.view) << "the view stays as it was loaded";
    EXPECT_EQ(this->BodyY(), TypeParam::kScoreboardShownY);
  }
}

TYPED_TEST(ScoreboardTest, TheShowAnimationClearsTheDealWhenItEnds) {
  this->OpenTable();
  this->Advance(1);
  this->TheBoard().AllCardPlayCount = 1;
  this->EndDealWith({0, 0, 0, 0}, {3, 2, 2, 2}, {5, 3, 3, 2});
  EXPECT_TRUE(this->DimOn());
  EXPECT_EQ(this->TheBoard().AllCardPlayCount, 1) << "the count grows when the show move ends";
  this->Advance(0.4);
  EXPECT_GT(this->DimAlpha(), 0);
  EXPECT_LT(this->DimAlpha(), 0.8f);
  this->Advance(0.4);
  EXPECT_FLOAT_EQ(this->DimAlpha(), 0.8f) << "faded in 0.75 s";
  this->Advance(0.41);  // 1.21 s in
  EXPECT_EQ(this->TheBoard().AllCardPlayCount, 1);
  EXPECT_EQ(this->Text("Score0/Text"), "5/3") << "the deal is cleared only once the panel is in";
  this->Advance(0.05);
  EXPECT_EQ(this->BodyY(), TypeParam::kScoreboardShownY);
  EXPECT_EQ(this->TheBoard().AllCardPlayCount, 2);
  for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(this->Text("Score" + std::to_string(seat) + "/Text"), "0/0");
}

TYPED_TEST(ScoreboardTest, AWinIsCelebratedBeforeThePanelComesIn) {
  this->OpenTable();
  this->Advance(1);
  this->audio->Clear();
  const double t0 = this->Now();
  this->EndGameWith({29, 28, 0, 0});
  ASSERT_TRUE(this->TheScore().IsPlayerWin);
  const auto particle = [&](int k) { return this->Shown("Scoreboard/WinParticle" + std::to_string(k)); };
  EXPECT_TRUE(particle(0)) << "with the clap";
  EXPECT_FALSE(particle(1));
  this->Advance(0.45);
  EXPECT_FALSE(particle(1));
  this->Advance(0.1);
  EXPECT_TRUE(particle(1));
  EXPECT_FALSE(particle(2));
  this->Advance(0.85);  // 1.4 s in
  EXPECT_EQ(this->BodyY(), 1500) << "the panel waits 1.5 s";
  this->Advance(0.15);
  EXPECT_LT(this->BodyY(), 1500);
  this->Advance(5);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(particle(k)) << "particle " << k << " stays on";
  EXPECT_EQ(this->BodyY(), TypeParam::kScoreboardShownY);

  const auto near = [](const std::vector<double>& got, const std::vector<double>& want) {
    if (got.size() != want.size()) return false;
    for (std::size_t i = 0; i < got.size(); ++i)
      if (std::abs(got[i] - want[i]) > 1e-6) return false;
    return true;
  };
  EXPECT_TRUE(near(this->PlayTimes("ClapWin", t0), {0}));
  EXPECT_TRUE(near(this->PlayTimes("Cracker", t0), {0.5, 2.5, 4.5}));
}

TYPED_TEST(ScoreboardTest, ALossHasNoCelebration) {
  this->OpenTable();
  this->Advance(1);
  this->audio->Clear();
  this->EndGameWith({28, 29, 0, 0});
  ASSERT_FALSE(this->TheScore().IsPlayerWin);
  this->Advance(0.1);
  EXPECT_LT(this->BodyY(), 1500) << "the panel comes in at once";
  this->Advance(6);
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(this->Shown("Scoreboard/WinParticle" + std::to_string(k)));
  EXPECT_EQ(this->Clips("ClapWin") + this->Clips("Cracker"), 0);
}

TYPED_TEST(ScoreboardTest, OnePressOfNextHandStartsOneDealAfterThePanelHasGone) {
  this->OpenTable();
  this->StartFirstDeal();
  ASSERT_TRUE(this->PlayDeals(1));
  this->audio->Clear();
  ASSERT_TRUE(this->Tap(this->Path("Scoreboard/Body/NextHand")));
  EXPECT_EQ(this->audio->ClipsPlayed(), (std::vector<std::string>{"Click"}));
  for (int i = 0; i < 3; ++i) {
    this->Advance(0.1);
    this->Tap(this->Path("Scoreboard/Body/NextHand"));  // the moving button may be hit again
  }
  this->Advance(0.25);  // 0.55 s in
  EXPECT_FALSE(this->DimOn()) << "the overlay has faded out";
  this->Advance(0.55);  // 1.1 s in: the panel went in 0.7 s; the next deal waits 0.5 s more
  EXPECT_EQ(this->BodyY(), 1500);
  EXPECT_EQ(this->Status(), "");
  this->Advance(0.15);
  EXPECT_EQ(this->Status(), "Round start in 3");
  this->Advance(10);
  EXPECT_EQ(this->log.deals.size(), 2u);
  EXPECT_EQ(this->engine.log.Count(engine::LogLevel::Error, "A deal is already under way; not starting another"), 0u)
      << "the scoreboard asked for a second deal";
}

TYPED_TEST(ScoreboardTest, NewGameReloadsTheTableAndHomeGoesToTheMenu) {
  using Rules = TypeParam;
  for (const std::string button : {"NewGame", "Home"}) {
    SCOPED_TRACE(button);
    this->OpenTable(1);
    this->StartFirstDeal();
    ASSERT_TRUE(this->PlayToGameEnd());
    const int coins = this->Coins();
    const std::size_t loads = this->loadedScenes.size();
    this->audio->Clear();
    ASSERT_TRUE(this->Tap(this->Path("Scoreboard/Body/" + button)));
    this->Tap(this->Path("Scoreboard/Body/" + button));
    EXPECT_EQ(this->audio->ClipsPlayed().front(), "Click");
    this->Advance(3);
    ASSERT_EQ(this->loadedScenes.size(), loads + 1) << "one press, one scene";
    if (button == "NewGame") {
      EXPECT_EQ(this->loadedScenes.back(), Rules::kSceneName);
      EXPECT_EQ(Common::GameProfileSystem::instance->GetCurrentGameProfile()->id, 1);
      EXPECT_EQ(this->Coins(), coins - 500) << "the new game is charged";
      EXPECT_EQ(this->TheBoard().AllCardPlayCount, 0);
      EXPECT_EQ(this->Rows().ChildCount(), 0u);
      EXPECT_EQ(this->TheScore().playerTotalScores, (std::array<typename Rules::Number, 4>{}));
      EXPECT_FALSE(this->TheScore().IsGameOver);
      EXPECT_TRUE(this->Shown("EntryPanel/Body/Content"));
    } else {
      EXPECT_EQ(this->loadedScenes.back(), "Mainmenu");
      EXPECT_EQ(this->Coins(), coins);
    }
  }
}

TYPED_TEST(ScoreboardTest, DuringPlayItShowsTheLastFinishedDealAndStartsNothing) {
  this->OpenTable();
  this->StartFirstDeal();
  this->Advance(5);
  this->audio->Clear();
  ASSERT_TRUE(this->Tap(this->Path("ScoreboardButton")));
  EXPECT_EQ(this->audio->ClipsPlayed(), (std::vector<std::string>{"Click"}));
  this->Tap(this->Path("ScoreboardButton"));  // again, at once and once the view is in
  this->Advance(1.3);
  EXPECT_FALSE(this->Tap(this->Path("ScoreboardButton"))) << "the overlay lies over the button";
  EXPECT_EQ(this->Clips("Click"), 1) << "the view, once up, cannot be opened again";
  EXPECT_EQ(this->BodyY(), TypeParam::kScoreboardShownY);
  EXPECT_FLOAT_EQ(this->DimAlpha(), 0.8f);
  EXPECT_TRUE(this->Seen() == (typename TestFixture::View{false, false, false, true, true, false, false}))
      << "the heading alone and the close button, before any deal has ended";
  EXPECT_EQ(this->Rows().ChildCount(), 0u) << "no deal has finished";
  EXPECT_EQ(this->TheBoard().AllCardPlayCount, 0);
  for (int seat = 0; seat < 4; ++seat)
    EXPECT_EQ(this->Text("Scoreboard/Body/Total" + std::to_string(seat)), TypeParam::TotalText(0))
        << "written as the totals are: 0.0 in Call Break";
  const auto deals = this->log.deals.size();
  ASSERT_TRUE(this->Tap(this->Path("Scoreboard/Body/Close")));
  this->Advance(0.55);
  EXPECT_EQ(this->BodyY(), 1500);
  EXPECT_FALSE(this->DimOn());
  EXPECT_EQ(this->log.deals.size(), deals);
  EXPECT_EQ(this->TheBoard().AllCardPlayCount, 0);

  // After a finished deal, the view during the next one shows that deal's row and totals.
  ASSERT_TRUE(this->PlayDeals(1));
  const std::string total0 = this->Text("Scoreboard/Body/Total0");
  ASSERT_TRUE(this->Tap(this->Path("Scoreboard/Body/NextHand")));
  this->Advance(8);
  ASSERT_TRUE(this->Tap(this->Path("ScoreboardButton")));
  this->Advance(1.3);
  EXPECT_EQ(this->Rows().ChildCount(), 1u);
  EXPECT_EQ(this->Text("Scoreboard/Body/Total0"), total0);
  EXPECT_EQ(this->TheBoard().AllCardPlayCount, 1);
}

// The table's scoreboard button lies under the scoreboard and is refused while
// the view of a deal's end is up or coming in, so that view keeps its buttons.
TYPED_TEST(ScoreboardTest, TheBoardButtonCannotReachOverTheEndOfADeal) {
  const typename TestFixture::View nextDeal{true, false, false, false, true, false, false};
  // Played until the scoreboard has just been asked to open.
  const auto dealEnds = [this] {
    this->StartFirstDeal();
    ASSERT_TRUE(this->PlayUntil([this] { return this->ScoredSinceOpen() >= 1; }));
  };
  struct Case {
    const char* what;
    std::function<void()> reach;
    double tapAfter;
    bool over;
    // The overlay is up and covers the button (else the tap may reach it and is refused).
    bool covered;
  };
  const Case cases[] = {
      {"the view is in", [this] { this->StartFirstDeal(); ASSERT_TRUE(this->PlayDeals(1)); }, 0, false, true},
      {"the view is starting to come in", dealEnds, 0, false, false},
      {"the view is halfway in", dealEnds, 0.6, false, true},
      {"the game is over", [this] { this->StartFirstDeal(); ASSERT_TRUE(this->PlayToGameEnd()); }, 0, true, true},
      {"a win is celebrated before the view comes in", [this] {
         this->Advance(1);
         this->NodeAt("EntryPanel")->SetActive(false);  // a table at rest, its entry panel gone
         this->EndGameWith({29, 28, 0, 0});
       }, 0.5, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int seat = 0; seat < 4; ++seat)
      this->engine.Store().DeleteKey(CallBridgeSaveSystem::PlayerScoreSavingKey(seat));
    this->engine.Store().DeleteKey(CallBridgeSaveSystem::GetRoundCountKey());  // a new game, not the offer to resume
    this->OpenTable();
    c.reach();
    this->Advance(c.tapAfter);
    this->audio->Clear();
    const bool reached = this->Tap(this->Path("ScoreboardButton"));
    if (c.covered) {
      EXPECT_FALSE(reached) << "the overlay lies over the button";
    }
    this->Advance(2.5);
    EXPECT_EQ(this->Clips("Click"), 0) << "the tap did not open the view during play";
    EXPECT_EQ(this->BodyY(), TypeParam::kScoreboardShownY);
    if (c.over) {
      EXPECT_TRUE(this->Seen().newGame && this->Seen().home && !this->Seen().close);
      EXPECT_TRUE(this->TheBoard().AwaitingNewGame());
      continue;
    }
    EXPECT_TRUE(this->Seen() == nextDeal);
    ASSERT_TRUE(this->Tap(this->Path("Scoreboard/Body/NextHand")));
    this->Advance(1.25);
    EXPECT_EQ(this->Status(), "Round start in 3");
  }
}

// A move of the panel can be replaced by another before it ends: what its end
// had to do is done all the same, once.
TYPED_TEST(ScoreboardTest, AShowMoveReplacedBeforeItEndsStillCountsTheDealOnce) {
  this->OpenTable();
  this->Advance(1);
  this->TheBoard().AllCardPlayCount = 1;
  this->EndDealWith({0, 0, 0, 0}, {3, 2, 2, 2}, {5, 3, 3, 2});
  this->Advance(0.6);
  this->TheBoard().HideScoreboard();
  EXPECT_EQ(this->TheBoard().AllCardPlayCount, 2);
  for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(this->Text("Score" + std::to_string(seat) + "/Text"), "0/0");
  this->Advance(3);
  EXPECT_EQ(this->TheBoard().AllCardPlayCount, 2) << "counted once";
  EXPECT_EQ(this->BodyY(), 1500);
}

// The same by taps: the hide move of a deal's end replaced by the view during play.
TYPED_TEST(ScoreboardTest, TheViewDuringPlayOpenedAsThePanelLeavesStillStartsTheNextDeal) {
  this->OpenTable();
  this->StartFirstDeal();
  ASSERT_TRUE(this->PlayDeals(1));
  ASSERT_TRUE(this->Tap(this->Path("Scoreboard/Body/NextHand")));
  this->Advance(0.6);  // the overlay has gone, the panel is still on its way out
  ASSERT_TRUE(this->Tap(this->Path("ScoreboardButton")));
  this->RunUntil([&] { return this->Status() == "Round start in 3"; }, 2);
  this->Advance(1.3);
  EXPECT_EQ(this->BodyY(), TypeParam::kScoreboardShownY);
  EXPECT_TRUE(this->Shown("Scoreboard/Body/Close"));
  ASSERT_TRUE(this->Tap(this->Path("Scoreboard/Body/Close")));
  ASSERT_TRUE(this->PlayDeals(2));
  EXPECT_EQ(this->log.deals.size(), 2u);
  EXPECT_EQ(this->engine.log.Count(engine::LogLevel::Error, "A deal is already under way; not starting another"), 0u);
}

TYPED_TEST(ScoreboardTest, TheNewestRowIsScrolledIntoView) {
  this->OpenTable();
  this->StartFirstDeal();
  for (int deals = 1;; ++deals) {
    SCOPED_TRACE(::testing::Message() << "after deal " << deals);
    ASSERT_TRUE(this->PlayDeals(deals));
    ASSERT_EQ(this->Rows().ChildCount(), static_cast<std::size_t>(deals));
    EXPECT_TRUE(this->RowInView(static_cast<std::size_t>(deals - 1)));
    if (this->TheBoard().AwaitingNewGame()) {
      if (TypeParam::kDealsPerGame > 0) {
        EXPECT_TRUE(this->RowInView(3)) << "4/5 too";
      }
      break;
    }
    ASSERT_LT(deals, 60);
    ASSERT_TRUE(this->Tap(this->Path("Scoreboard/Body/NextHand")));
  }
}

TEST_F(ScoreboardCallBreak, AWholeGamesFiveRowsAllFitWithoutScrolling) {
  OpenTable();
  EndDeals(5);
  ASSERT_EQ(Rows().ChildCount(), 5u);
  for (std::size_t row = 0; row < 5; ++row) EXPECT_TRUE(RowInView(row)) << "row " << row + 1;
  EXPECT_FALSE(ScrollSignShown()) << "nothing to scroll";
  EXPECT_FALSE(Shown("Scoreboard/Body/RowsAbove"));
  // The rows lie between the totals and the buttons.
  const float rowsTop = engine::UiTree::CentreOf(*NodeAt("Scoreboard/Body/Rows")).y + 300;
  EXPECT_LE(rowsTop, engine::UiTree::CentreOf(*NodeAt("Scoreboard/Body/Total0")).y - 28);
  const float rowsBottom = rowsTop - 600;
  EXPECT_GE(rowsBottom, engine::UiTree::CentreOf(*NodeAt("Scoreboard/Body/NextHand")).y + 50);
}

TEST_F(ScoreboardCallBridge, TwelveDealsScrollByWholeRowsWithTheNewestInViewAndASign) {
  OpenTable();
  EndDeals(12);
  ASSERT_EQ(Rows().ChildCount(), 12u);
  for (std::size_t row = 7; row < 12; ++row) EXPECT_TRUE(RowInView(row)) << "row " << row + 1;
  EXPECT_FALSE(RowInView(6));
  EXPECT_FALSE(AnyRowCut());
  EXPECT_TRUE(ScrollSignShown());
  EXPECT_TRUE(Shown("Scoreboard/Body/RowsAbove"));
  EXPECT_EQ(Text("Scoreboard/Body/RowsAbove"), "\u25b2 7 rows above");
  const engine::Node& thumb = *NodeAt("Scoreboard/Body/ScrollBar/Thumb");
  EXPECT_NEAR(thumb.Size().y, 600.0f * 5 / 12, 0.5f) << "the thumb stands for five rows of twelve";

  // A drag of part of a row moves nothing; a little more than half a row moves one whole row.
  auto& scroll = *NodeAt("Scoreboard/Body/Rows")->GetScrollView();
  scroll.ScrollBy(-50);
  EXPECT_TRUE(RowInView(11));
  EXPECT_FALSE(AnyRowCut());
  scroll.ScrollBy(-20);
  EXPECT_TRUE(RowInView(6) && !RowInView(11));
  EXPECT_FALSE(AnyRowCut());
  EXPECT_EQ(Text("Scoreboard/Body/RowsAbove"), "\u25b2 6 rows above");
  scroll.SetScrollOffset(0);
  EXPECT_TRUE(RowInView(0));
  EXPECT_FALSE(Shown("Scoreboard/Body/RowsAbove")) << "nothing above the first row";
  EXPECT_TRUE(ScrollSignShown()) << "the bar still says there is more below";

  EndDeals(1);
  EXPECT_TRUE(RowInView(12)) << "a new deal brings the newest row into view again";
  EXPECT_FALSE(AnyRowCut());
}

// A resumed game: the stored totals and their leader from the start, and the
// rows of the deals since the resume from the top of the list, numbered on.
TEST_F(ScoreboardCallBridge, AResumedGameShowsItsTotalsAndItsRowsFromTheTop) {
  const std::array<int, 4> stored{-10, -3, 2, 0};  // two deals cannot bring a total to 30
  for (int seat = 0; seat < 4; ++seat)
    engine.Store().SetInt(CallBridgeSaveSystem::PlayerScoreSavingKey(seat), stored[static_cast<std::size_t>(seat)]);
  engine.Store().SetInt(CallBridgeSaveSystem::GetRoundCountKey(), 2);
  OpenTable();
  Advance(1);
  ASSERT_TRUE(Tap(Path("EntryPanel/Body/Resume/Box/ResumeGame")));
  ASSERT_TRUE(Tap(Path("ScoreboardButton")));
  Advance(1.3);
  for (int seat = 0; seat < 4; ++seat)
    EXPECT_EQ(Text("Scoreboard/Body/Total" + std::to_string(seat)),
              std::to_string(stored[static_cast<std::size_t>(seat)]));
  EXPECT_EQ(CrownShown(), 2);
  EXPECT_EQ(Rows().ChildCount(), 0u);
  ASSERT_TRUE(Tap(Path("Scoreboard/Body/Close")));

  ASSERT_TRUE(PlayDeals(1));
  ASSERT_EQ(Rows().ChildCount(), 1u);
  EXPECT_EQ(RowText(0, "Round"), "4");
  EXPECT_EQ(Rows().Size().y, 120);
  EXPECT_TRUE(RowInView(0));
  ASSERT_TRUE(Tap(Path("Scoreboard/Body/NextHand")));
  ASSERT_TRUE(PlayDeals(2));
  ASSERT_EQ(Rows().ChildCount(), 2u);
  EXPECT_EQ(RowText(1, "Round"), "5");
  EXPECT_EQ(Rows().Size().y, 240);
  EXPECT_TRUE(RowInView(0) && RowInView(1));
}

}  // namespace
}  // namespace table::testing
