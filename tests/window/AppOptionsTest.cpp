// The game's command line: every option read as meant, and every wrong value
// refused with a sentence that names the option.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace app {
namespace {

// Builds a command line as main would receive it and hands it to ParseAppOptions, so the tests
// list only what follows the program's name. The name fills argv[0], where a parser expects it.
// The pointers lead into args' own strings, which this function holds by value, so they last only
// until it returns.
bool Parse(std::vector<std::string> args, AppOptions& options, std::string& error) {
  args.insert(args.begin(), "callbreak");
  std::vector<char*> argv;
  // Taken after the insert above, because inserting moves the strings and would leave earlier
  // pointers dangling.
  for (auto& a : args) argv.push_back(a.data());
  return ParseAppOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

// The values differ from the defaults pinned by the next test, such as table 3 against 0 and
// callbridge against callBreak being true, so an option that was skipped would show. --snapshot
// and --at come together because each is refused without the other, and --script needs --snapshot
// too.
TEST(AppOptionsTest, ReadsEveryOption) {
  AppOptions o;
  std::string error;
  ASSERT_TRUE(Parse({"--game", "callbridge", "--table", "3", "--seed", "42", "--data-dir", "d", "--window", "800x600",
                     "--trace", "t.jsonl", "--log-file", "l.txt", "--font-dir", "f", "--snapshot", "s.png", "--at",
                     "12.5", "--script", "s.txt", "--backend", "https://cards.example.org:8443/api", "--offline", "on"},
                    o, error))
      << error;
  EXPECT_FALSE(o.callBreak);
  EXPECT_EQ(o.table, 3);
  EXPECT_TRUE(o.tableChosen);
  // Seed is optional, and an empty optional equals no number, so this checks both that it was set
  // and its value.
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
  EXPECT_EQ(o.backend, "https://cards.example.org:8443/api");
  // Compared with true rather than tested by itself, because an optional holding false would also
  // count as set.
  EXPECT_EQ(o.offline, true);
  EXPECT_FALSE(o.help);
}

TEST(AppOptionsTest, WithoutOptionsOpensTheMainMenuInAWindow) {
  AppOptions o;
  std::string error;
  ASSERT_TRUE(Parse({}, o, error));
  EXPECT_FALSE(o.tableChosen);
  EXPECT_TRUE(o.callBreak);
  EXPECT_EQ(o.table, 0);
  // Unset is distinct from 0, which is a seed the player may ask for.
  EXPECT_FALSE(o.seed.has_value()) << "a fresh seed each run";
  EXPECT_TRUE(o.snapshot.empty());
  EXPECT_FALSE(o.backend.has_value()) << "the remembered backend is kept";
  EXPECT_FALSE(o.offline.has_value()) << "the remembered choice is kept";
}

// Each row gives the expected table and width together, so an option that isn't given must leave
// its default: the --table rows keep width 1280, and the --window row keeps table 0.
TEST(AppOptionsTest, ReadsNumbersInDecimalAndKeepsAnOptionsLastValue) {
  struct Case {
    std::vector<std::string> args;
    int table;
    int width;
  };
  const Case cases[] = {
      {{"--table", "07"}, 7, 1280},
      {{"--table", "+6"}, 6, 1280},
      {{"--table", "3", "--table", "4"}, 4, 1280},
      {{"--table=5"}, 5, 1280},
      {{"--window", "800x600", "--window", "1024x768"}, 0, 1024},
  };
  for (const auto& c : cases) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(Parse(c.args, o, error)) << c.args.front() << ": " << error;
    EXPECT_EQ(o.table, c.table) << c.args.front();
    EXPECT_EQ(o.windowWidth, c.width) << c.args.front();
  }
  AppOptions o;
  std::string error;
  ASSERT_TRUE(Parse({"--seed", "010"}, o, error)) << error;
  // The "07" row above can't tell the bases apart, since it is 7 in both; "010" would be 8 if read
  // as octal.
  EXPECT_EQ(o.seed, 10u) << "not octal";
}

TEST(AppOptionsTest, HelpIsGeneratedFromEveryOption) {
  for (const char* flag : {"--help", "-h"}) {
    AppOptions o;
    std::string error;
    // A snapshot without --at is refused in an ordinary run, so success here shows that asking for
    // help lifts that demand.
    ASSERT_TRUE(Parse({flag, "--snapshot", "s.png"}, o, error)) << "help asks for nothing else: " << error;
    EXPECT_TRUE(o.help);
  }
  const std::string help = AppUsage();
  // Searching backwards from position 0 can match only at the very start, so this means "begins
  // with".
  EXPECT_EQ(help.rfind("usage: callbreak", 0), 0u) << help;
  for (const char* option : {"--help", "--game callbreak|callbridge", "--table ID", "--seed S", "--data-dir DIR",
                             "--window WxH", "--trace FILE", "--log-file FILE", "--font-dir DIR", "--snapshot FILE.png",
                             "--at SECONDS", "--script FILE", "--backend URL|local", "--offline on|off",
                             "<seconds> tap <x> <y>", "<seconds> autoplay"})
    EXPECT_NE(help.find(option), std::string::npos) << option << " missing from:\n" << help;
  // The searches below start at each option's position, so the phrase doesn't count if it stands
  // only before the option. A missing option gives npos, and a search from there finds nothing, so
  // the check fails as well.
  const auto backend = help.find("--backend"), offline = help.find("--offline");
  EXPECT_NE(help.find("remembered for later runs", backend), std::string::npos);
  EXPECT_NE(help.find("remembered for later runs", offline), std::string::npos);
}

TEST(AppOptionsTest, EitherTableOptionOpensATableStraightAway) {
  // Table 0 is also the default, so the number alone can't show that a table was asked for;
  // tableChosen has to record it.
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
    // Text the error must contain somewhere: just the option's name in some rows, a longer piece
    // of the sentence in others.
    const char* named;
  };
  // Several rows sit just past a limit: width 159 where 160 is the least, 36001 seconds where
  // 36000 is the most, and seed 9223372036854775808, which is 2 to the 63rd, one more than a
  // signed 64-bit integer holds. "--table=" counts as a missing value, while an empty path given
  // as its own argument is a value that gets refused. --help doesn't excuse an unknown option.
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
      {{"--seed"}, "--seed needs a value"},
      {{"--table="}, "--table needs a value"},
      {{"--window", "big"}, "--window takes WIDTHxHEIGHT, each from 160 to 16384"},
      {{"--window", "159x600"}, "--window"},
      {{"--snapshot", "s.png", "--at", "36001"}, "--at takes seconds from 0 to 36000"},
      {{"--snapshot", "s.png", "--at", "inf"}, "--at"},
      {{"--at", "3"}, "--at needs --snapshot FILE.png"},
      {{"--log-file", ""}, "--log-file needs a non-empty path"},
      {{"--font-dir", ""}, "--font-dir"},
      {{"--data-dir", ""}, "--data-dir"},
      {{"--script", ""}, "--script"},
      {{"--snapshot", ""}, "--snapshot"},
      {{"--table", "1001"}, "--table takes a table id"},
      {{"--seed", "9223372036854775808"}, "--seed takes a whole number from 0"},
      {{"--backend", "ftp://cards.example.org"}, "--backend"},
      {{"--backend"}, "--backend needs a value"},
      {{"--offline", "yes"}, "--offline takes on or off"},
      {{"--help", "--frobnicate"}, "unknown option --frobnicate"},
      {{"--fullscreen=yes"}, "unknown option --fullscreen=yes"},
      {{"--"}, "unknown option --"},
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
