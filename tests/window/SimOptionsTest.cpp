// The simulator's command line: every option read as meant, wrong values
// refused naming the option, and anything else called an unknown option.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SimOptions.h"

namespace app {
namespace {

bool Parse(std::vector<std::string> args, SimOptions& options, std::string& error) {
  args.insert(args.begin(), "callbreak-sim");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return ParseSimOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(SimOptionsTest, ReadsEveryOption) {
  SimOptions o;
  std::string error;
  ASSERT_TRUE(Parse({"--game", "callbridge", "--games", "250", "--seed", "42", "--table", "3", "--data-dir", "d",
                     "--trace", "t.jsonl", "--verbose"},
                    o, error))
      << error;
  EXPECT_FALSE(o.callBreak);
  EXPECT_EQ(o.games, 250);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.table, 3);
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.trace, "t.jsonl");
  EXPECT_TRUE(o.verbose);
  EXPECT_FALSE(o.help);
}

TEST(SimOptionsTest, RefusesWhatItDoesNotKnowOrCannotRead) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--speed", "2"}, "unknown option --speed"},
      {{"--speed"}, "unknown option --speed"},
      {{"--games", "5", "--verbos"}, "unknown option --verbos"},
      {{"stray"}, "unknown option stray"},
      {{"-v"}, "unknown option -v"},
      {{"--games"}, "--games needs a value"},
      {{"--games", "0"}, "--games takes a whole number from 1"},
      {{"--games", "9999999999"}, "--games takes a whole number from 1"},
      {{"--game", "poker"}, "--game takes callbreak or callbridge"},
      {{"--seed", "-1"}, "--seed takes a whole number from 0"},
      {{"--table", "x"}, "--table takes a table id"},
      {{"--trace", ""}, "--trace needs a non-empty path"},
      {{"--data-dir", ""}, "--data-dir needs a non-empty path"},
  };
  for (const auto& c : cases) {
    SimOptions o;
    std::string error;
    EXPECT_FALSE(Parse(c.args, o, error)) << c.args.front();
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
  }
}

}  // namespace
}  // namespace app
