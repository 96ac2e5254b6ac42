// The league panel and the menu's badge: the league's name, the next league's
// trophies or "Legend", one picture and one badge on, and the panel's motion.

#include "menu/MyCurrentLeagueInfo.h"

#include <gtest/gtest.h>

#include "menu/tests/PanelFixture.h"

namespace Mainmenu::testing {
namespace {

class MyCurrentLeagueInfoTest : public PanelFixture {
 protected:
  MyCurrentLeagueInfoTest() {
    // The lambda runs only when BuildMenu builds the scene, and BuildMenu sets badgeInMenu before
    // it calls addPanels. The badge is therefore read through this at that moment; here the
    // pointer is still null.
    addPanels = [this](engine::Scene& scene, engine::Node& root) { AddLeaguePanel(scene, root, *badgeInMenu); };
  }
  // The leagues whose picture (in the panel) or badge (in the menu) is on.
  std::vector<int> On(const std::string& holder, const std::string& prefix) {
    // Collects all the indices instead of stopping at the first, so a second picture left on, or
    // none on at all, also fails the comparison with the one expected league.
    std::vector<int> on;
    for (int i = 0; i < MyCurrentLeagueInfo::kLeagueCount; ++i)
      if (At(holder + "/" + prefix + std::to_string(i)).ActiveSelf()) on.push_back(i);
    return on;
  }
};

TEST_F(MyCurrentLeagueInfoTest, ThePanelTellsTheLeagueAndWhatTheNextOneNeeds) {
  struct Case {
    int trophies;
    int league;
    const char* name;
    const char* title;
    const char* amount;  // nullptr: no amount and no trophy picture
  };
  // The rows stand on both sides of a threshold: 49 still gives league 0 and 50 gives league 1,
  // 9999 gives 11 and 10000 gives 12. A negative count lands in league 0.
  const Case cases[] = {
      {0, 0, "Bronze 1", "Next league unlock at", "50+"},   {49, 0, "Bronze 1", "Next league unlock at", "50+"},
      {50, 1, "Bronze 2", "Next league unlock at", "100+"}, {-10, 0, "Bronze 1", "Next league unlock at", "50+"},
      {9999, 11, "Master 3", "Next league unlock at", "10000+"}, {10000, 12, "Legendary", "Legend", nullptr},
      {25000, 12, "Legendary", "Legend", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trophies);
    SetTrophies(c.trophies);
    OpenMenu();
    EXPECT_EQ(Text("LeaguePanel/Body/LeagueName"), c.name);
    EXPECT_EQ(Text("LeaguePanel/Body/FinalTitle"), c.title);
    EXPECT_EQ(At("LeaguePanel/Body/NextLeague/Amount").ActiveSelf(), c.amount != nullptr);
    EXPECT_EQ(At("LeaguePanel/Body/NextLeague/Trophy").ActiveSelf(), c.amount != nullptr);
    // Comparing a std::string with a null char pointer is undefined, so the text is checked only
    // where one is expected.
    if (c.amount) {
      EXPECT_EQ(Text("LeaguePanel/Body/NextLeague/Amount"), c.amount);
    }
    EXPECT_EQ(On("LeaguePanel/Body/Leagues", "League"), (std::vector<int>{c.league}));
    EXPECT_EQ(On("Badge", "Badge"), (std::vector<int>{c.league}));
    EXPECT_EQ(Picture("Badge/Badge" + std::to_string(c.league)), "league/" + std::to_string(c.league));
  }
}

TEST_F(MyCurrentLeagueInfoTest, TheBadgeOpensThePanelAndCloseTakesItAway) {
  OpenMenu();
  ASSERT_TRUE(TapIn("Badge"));
  Advance(0.7);
  EXPECT_FLOAT_EQ(At("LeaguePanel/Overlay").GetFadeGroup()->Alpha(), 0.5f);
  EXPECT_NE(Pos("LeaguePanel/Body").y, MyCurrentLeagueInfo::kShownY) << "still moving in";
  Advance(0.3);
  EXPECT_FLOAT_EQ(Pos("LeaguePanel/Body").y, MyCurrentLeagueInfo::kShownY);
  TapIn("Behind");
  EXPECT_EQ(tapsBehind, 0) << "the overlay holds the taps behind the panel";
  CheckBodyLayout("LeaguePanel/Body");

  ASSERT_TRUE(TapIn("LeaguePanel/Body/Close"));
  // The body is back 0.5 s after the tap while the overlay is still on; the overlay is off by 0.6
  // s.
  Advance(0.5);
  EXPECT_FLOAT_EQ(Pos("LeaguePanel/Body").y, MyCurrentLeagueInfo::kHiddenY);
  EXPECT_TRUE(At("LeaguePanel/Overlay").ActiveSelf()) << "still fading out";
  Advance(0.1);
  EXPECT_FALSE(At("LeaguePanel/Overlay").ActiveSelf());
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click", "Click"}));
  TapIn("Behind");
  EXPECT_EQ(tapsBehind, 1);
}

// In this league the amount and trophy nodes are off, and CheckBodyLayout skips inactive nodes, so
// it sees a different set of nodes here than in the other leagues.
TEST_F(MyCurrentLeagueInfoTest, TheLastLeaguesPanelIsLaidOutToo) {
  SetTrophies(10000);
  OpenMenu();
  ASSERT_TRUE(TapIn("Badge"));
  Advance(1);
  CheckBodyLayout("LeaguePanel/Body");
}

}  // namespace
}  // namespace Mainmenu::testing
