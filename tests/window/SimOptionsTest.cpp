// The simulator's command line: every option read as meant, wrong values
// refused naming the option, and anything else called an unknown option.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SimOptions.h"

namespace app {
namespace {

// Runs made-up command lines through ParseSimOptions and checks either the options it fills in or
// the message it leaves. Parse is the one way in for the tests: it turns a list of words into the
// argc and argv of a real program start and hands back the parser's verdict. Accepted lines are
// compared field by field, the defaults are pinned by an empty line, and refused lines are matched
// by how their message begins. Tests share no state, since each makes its own options and error
// text.
bool Parse(std::vector<std::string> args, SimOptions& options, std::string& error) {
  // The program's name must go in before the pointers below are taken: inserting moves the
  // strings, which would leave earlier pointers dangling.
  args.insert(args.begin(), "callbreak-sim");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return ParseSimOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

// The values differ from the defaults wherever the test without options pins one (250 games
// against 1, seed 42 against 1), so an option that is read but not stored fails here.
TEST(SimOptionsTest, ReadsEveryOption) {
  SimOptions o;
  std::string error;
  ASSERT_TRUE(Parse({"--game", "callbridge", "--games", "250", "--seed", "42", "--table", "3", "--data-dir", "d",
                     "--trace", "t.jsonl", "--verbose", "--backend", "http://127.0.0.1:8080", "--offline", "off"},
                    o, error))
      << error;
  EXPECT_FALSE(o.callBreak);
  EXPECT_EQ(o.games, 250);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.table, 3);
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.trace, "t.jsonl");
  EXPECT_TRUE(o.verbose);
  EXPECT_EQ(o.backend, "http://127.0.0.1:8080");
  // Compared with false rather than tested for truth: an empty optional is not equal to false, so
  // this passes only when "off" was really stored.
  EXPECT_EQ(o.offline, false);
  EXPECT_FALSE(o.help);
}

TEST(SimOptionsTest, SeatsTakeTheirLevelsAndSeatZeroItsAutoplayer) {
  SimOptions o;
  std::string error;
  ASSERT_TRUE(Parse({"--seat", "0=hard", "--seat", "3=easy", "--seat", "2=normal"}, o, error)) << error;
  EXPECT_EQ(o.seatLevels[0], Common::BotLevel::Hard);
  EXPECT_FALSE(o.seatLevels[1].has_value()) << "an unnamed bot keeps the stored level";
  EXPECT_EQ(o.seatLevels[2], Common::BotLevel::Normal);
  EXPECT_EQ(o.seatLevels[3], Common::BotLevel::Easy);
  SimOptions autoplayer;
  ASSERT_TRUE(Parse({"--seat", "0=autoplayer"}, autoplayer, error)) << error;
  // The autoplayer is accepted but stored as no level, so seat 0 then looks the same as when it is
  // not named at all.
  EXPECT_FALSE(autoplayer.seatLevels[0].has_value());
}

TEST(SimOptionsTest, WithoutOptionsPlaysOneGameOfCallBreak) {
  SimOptions o;
  std::string error;
  ASSERT_TRUE(Parse({}, o, error)) << error;
  EXPECT_TRUE(o.callBreak);
  EXPECT_EQ(o.games, 1);
  EXPECT_EQ(o.seed, 1u);
  EXPECT_EQ(o.table, 0);
  EXPECT_FALSE(o.verbose);
  EXPECT_FALSE(o.backend.has_value());
  EXPECT_FALSE(o.offline.has_value());
}

TEST(SimOptionsTest, HelpIsGeneratedFromEveryOption) {
  SimOptions o;
  std::string error;
  ASSERT_TRUE(Parse({"--help"}, o, error)) << error;
  EXPECT_TRUE(o.help);
  const std::string help = SimUsage();
  EXPECT_NE(help.find("usage: callbreak-sim [OPTIONS]"), std::string::npos) << help;
  for (const char* option : {"--help", "--game callbreak|callbridge", "--games N", "--seed S", "--table ID",
                             "--data-dir DIR", "--trace FILE", "--verbose", "--backend URL|local", "--offline on|off"})
    EXPECT_NE(help.find(option), std::string::npos) << option << " missing from:\n" << help;
  // The search starts at the option's own place in the text, so a note standing before it does not
  // count.
  EXPECT_NE(help.find("remembered for later runs", help.find("--backend")), std::string::npos);
  EXPECT_NE(help.find("remembered for later runs", help.find("--offline")), std::string::npos);
}

TEST(SimOptionsTest, RefusesWhatItDoesNotKnowOrCannotRead) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // Some rows fix which complaint wins: "--speed" alone is unknown rather than short of a value,
  // and in "--seed --verbose" the second word is taken as the seed's value and refused as a
  // number.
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
      {{"--seed", "--verbose"}, "--seed takes a whole number from 0"},
      {{"--table", "1001"}, "--table takes a table id"},
      {{"--games", "1e3"}, "--games takes a whole number from 1"},
      {{"--backend", "localhost"}, "--backend takes local or an http:// or https:// URL"},
      {{"--offline", "1"}, "--offline takes on or off"},
      {{"--offline"}, "--offline needs a value"},
      {{"--snapshot", "s.png"}, "unknown option --snapshot"},
      {{"--seat", "1=autoplayer"}, "--seat takes autoplayer for seat 0 only"},
      {{"--seat", "4=hard"}, "--seat takes N=level with a seat N from 0 to 3"},
      {{"--seat", "2"}, "--seat takes N=level"},
      {{"--seat", "2=master"}, "--seat takes a level easy, normal, hard, expert or autoplayer"},
      {{"--seat", "0=hard", "--seat", "0=easy"}, "--seat names seat 0 more than once"},
      {{"--seat"}, "--seat needs a value"},
  };
  for (const auto& c : cases) {
    // Fresh for each row, so a message left by the row before cannot satisfy this one.
    SimOptions o;
    std::string error;
    EXPECT_FALSE(Parse(c.args, o, error)) << c.args.front();
    // rfind from position 0 can match only at the very start, so each row gives just the beginning
    // of its message and the rest may vary.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
  }
}

}  // namespace
}  // namespace app
