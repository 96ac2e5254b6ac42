// The game's command line: every option read as meant, and every wrong value
// refused with a sentence that names the option.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace app {
namespace {

bool Parse(std::vector<std::string> args, AppOptions& options, std::string& error) {
  args.insert(args.begin(), "callbreak");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return ParseAppOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(AppOptionsTest, ReadsEveryOption) {
  AppOptions o;
  std::string error;
  ASSERT_TRUE(Parse({"--game", "callbridge", "--table", "3", "--seed", "42", "--data-dir", "d", "--window", "800x600",
                     "--trace", "t.jsonl", "--log-file", "l.txt", "--font-dir", "f", "--snapshot", "s.png", "--at",
                     "12.5", "--script", "s.txt"},
                    o, error))
      << error;
  EXPECT_FALSE(o.callBreak);
  EXPECT_EQ(o.table, 3);
  EXPECT_TRUE(o.tableChosen);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.windowWidth, 800);
  EXPECT_EQ(o.windowHeight, 600);
  EXPECT_EQ(o.trace, "t.jsonl");
  EXPECT_EQ(o.logFile, "l.txt");
  EXPECT_EQ(o.fontDir, "f");
  EXPECT_EQ(o.snapshot, "s.png");
  EXPECT_DOUBLE_EQ(o.at, 12.5);
  EXPECT_EQ(o.script, "s.txt");
}

TEST(AppOptionsTest, WithoutOptionsOpensTheMainMenuInAWindow) {
  AppOptions o;
  std::string error;
  ASSERT_TRUE(Parse({}, o, error));
  EXPECT_FALSE(o.tableChosen);
  EXPECT_TRUE(o.callBreak);
  EXPECT_EQ(o.table, 0);
  EXPECT_FALSE(o.seed.has_value()) << "a fresh seed each run";
  EXPECT_TRUE(o.snapshot.empty());
}

TEST(AppOptionsTest, EitherTableOptionOpensATableStraightAway) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--game", "callbreak"}, {"--table", "0"}}) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(Parse(args, o, error)) << error;
    EXPECT_TRUE(o.tableChosen) << args[0];
  }
}

TEST(AppOptionsTest, RefusesWrongValuesNamingTheOption) {
  struct Case {
    std::vector<std::string> args;
    const char* named;
  };
  const Case cases[] = {
      {{"--game", "poker"}, "--game"},
      {{"--table", "-1"}, "--table"},
      {{"--table", "two"}, "--table"},
      {{"--seed", "1e3"}, "--seed"},
      {{"--window", "800"}, "--window"},
      {{"--window", "10x10"}, "--window"},
      {{"--window", "800x600x2"}, "--window"},
      {{"--snapshot", "s.png", "--at", "-1"}, "--at"},
      {{"--snapshot", "s.png", "--at", "nan"}, "--at"},
      {{"--snapshot", "s.png"}, "--at"},
      {{"--at", "3"}, "--snapshot"},
      {{"--script", "s.txt"}, "--snapshot"},
      {{"--trace", ""}, "--trace"},
      {{"--seed"}, "--seed"},
      {{"--fullscreen", "yes"}, "unknown option --fullscreen"},
      {{"--fullscreen"}, "unknown option --fullscreen"},
      {{"--game", "callbreak", "--fulscreen"}, "unknown option --fulscreen"},
      {{"stray"}, "unknown option stray"},
  };
  for (const auto& c : cases) {
    AppOptions o;
    std::string error;
    EXPECT_FALSE(Parse(c.args, o, error)) << c.args.front();
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace app
