// The replay script's lines: every step read as meant, comments and blank
// lines skipped, and a malformed line refused with its number.

#include <gtest/gtest.h>

#include <string>

#include "app/ReplayScript.h"

namespace app {
namespace {

using Kind = ScriptStep::Kind;

TEST(ReplayScriptTest, ReadsEveryKindOfStep) {
  ReplayScript script;
  std::string error;
  // The text mixes in what the parser must tolerate: a comment, a blank line, a Windows line
  // ending after the first tap and leading spaces before back.
  ASSERT_TRUE(ReplayScript::Parse("# a comment\n\n1 autoplay\n2.5 tap 0 -190\r\n3 tap EntryPanel/Body/Content/Start\n"
                                  "  4 back\n90 stop\n",
                                  "s.txt", script, error))
      << error;
  const auto& steps = script.Steps();
  // The checks below index up to steps[4], so a wrong count has to stop the test first.
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[0].kind, Kind::Autoplay);
  EXPECT_EQ(steps[0].line, 3);
  EXPECT_EQ(steps[1].kind, Kind::TapPoint);
  EXPECT_DOUBLE_EQ(steps[1].at, 2.5);
  // Two numbers after tap make a point, while the single word in the next step makes a node path.
  EXPECT_EQ(steps[1].point, (engine::Vec2{0, -190}));
  EXPECT_EQ(steps[2].kind, Kind::TapNode);
  EXPECT_EQ(steps[2].path, "EntryPanel/Body/Content/Start");
  EXPECT_EQ(steps[3].kind, Kind::Back);
  EXPECT_EQ(steps[4].kind, Kind::Stop);
  EXPECT_EQ(steps[4].line, 7);
}

TEST(ReplayScriptTest, RefusesAMalformedLineByItsNumber) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"1 autoplay\nsoon tap 0 0\n", "s.txt line 2: \"soon\" is not a time"},
      {"-1 back\n", "line 1: \"-1\" is not a time"},
      {"1 jump\n", "line 1: unknown step \"jump\""},
      {"1 tap\n", "line 1: tap takes <x> <y> or a node path"},
      {"1 tap 1 2 3\n", "line 1: tap takes"},
      {"1 tap 1e9 0\n", "line 1: the point is far off the canvas"},
      {"1 back now\n", "line 1: \"back\" takes nothing after it"},
      {"5 back\n\n2 back\n", "line 3: the time goes back"},
      {"7\n", "line 1: expected <seconds> <step>"},
  };
  for (const auto& c : cases) {
    // Script and error are new for each case, so a message left from an earlier one cannot satisfy
    // the search.
    ReplayScript script;
    std::string error;
    EXPECT_FALSE(ReplayScript::Parse(c.text, "s.txt", script, error)) << c.text;
    // Only part of the message has to match, which is why just the first case spells out the file
    // name.
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(ReplayScriptTest, AMissingFileIsNamed) {
  ReplayScript script;
  std::string error;
  EXPECT_FALSE(ReplayScript::Load("/no/such/script.txt", script, error));
  EXPECT_NE(error.find("/no/such/script.txt"), std::string::npos);
}

}  // namespace
}  // namespace app
