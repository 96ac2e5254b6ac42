// The options both programs share: the backend's address and the offline
// switch are read alike by the game and the simulator, and refused alike.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/OptionValues.h"
#include "app/SimOptions.h"

namespace app {
namespace {

// Runs the arguments through both parsers; each result is the error, or empty when read.
struct Outcome {
  // The game's and the simulator's error, kept apart so that a test can hold each to the same
  // expected text.
  std::string app, sim;
  AppOptions appOptions;
  SimOptions simOptions;
};

// Gives both parsers the same argv, so a difference in the outcome comes from the parsers and not
// from the input. As an empty string stands for success, the tests need to look only at the two
// error texts.
Outcome ParseBoth(std::vector<std::string> args) {
  Outcome outcome;
  args.insert(args.begin(), "program");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  const int argc = static_cast<int>(argv.size());
  // A refusal without a message becomes "?", or it would look like success to the tests.
  if (!ParseAppOptions(argc, argv.data(), outcome.appOptions, outcome.app) && outcome.app.empty()) outcome.app = "?";
  if (!ParseSimOptions(argc, argv.data(), outcome.simOptions, outcome.sim) && outcome.sim.empty()) outcome.sim = "?";
  return outcome;
}

// Covers the shapes a URL's host may take, such as a bracketed IPv6 address, a name with an
// underscore, or one with a user in front, and then the ways a host, port or character can be
// wrong.
TEST(OptionValuesTest, BackendIsLocalOrAnHttpUrlWithAHost) {
  const char* good[] = {"local",
                        "http://localhost",
                        "http://127.0.0.1:8080",
                        "https://cards.example.org",
                        "https://cards.example.org:443/api/v1?x=1#top",
                        "https://player@cards.example.org/",
                        "http://[::1]:8080/",
                        "http://my_host.lan/"};
  for (const char* address : good) EXPECT_TRUE(IsBackendAddress(address)) << address;
  // The prefix is 20 characters long, so the whole address has exactly 2048, the most allowed. The
  // last bad address adds one more and must be refused.
  const std::string longest = "https://example.org/" + std::string(2048 - 20, 'a');
  EXPECT_TRUE(IsBackendAddress(longest));

  const std::string bad[] = {"",
                             "Local",
                             "localhost",
                             "cards.example.org",
                             "ftp://cards.example.org",
                             "http:/cards.example.org",
                             "http://",
                             "https:///path",
                             "http://:8080",
                             "http://user@",
                             "http://cards.example.org:0",
                             "http://cards.example.org:65536",
                             "http://cards.example.org:80a",
                             "http://[::1",
                             "http://[]:80",
                             "http://cards example.org",
                             "http://cards.example.org/a b",
                             "http://cards.example.org/\t",
                             std::string("http://cards.example.org/\x7f"),
                             "http://cards.example.org/\n",
                             longest + "a"};
  for (const auto& address : bad) EXPECT_FALSE(IsBackendAddress(address)) << address;
}

TEST(OptionValuesTest, BothProgramsReadTheBackendAndTheOfflineSwitch) {
  struct Case {
    std::vector<std::string> args;
    // Empty when the option wasn't given, which must stay distinct from "local" and from off.
    std::optional<std::string> backend;
    std::optional<bool> offline;
  };
  // The last row gives --offline twice and expects the later value, with --backend read after it
  // unaffected.
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt},
      {{"--backend", "local"}, "local", std::nullopt},
      {{"--backend", "https://cards.example.org/api"}, "https://cards.example.org/api", std::nullopt},
      {{"--backend=http://10.0.0.2:9000"}, "http://10.0.0.2:9000", std::nullopt},
      {{"--offline", "on"}, std::nullopt, true},
      {{"--offline", "off"}, std::nullopt, false},
      {{"--offline", "off", "--offline", "on", "--backend", "local"}, "local", true},
  };
  for (const auto& c : cases) {
    const Outcome got = ParseBoth(c.args);
    // The first row has no arguments, and calling back() on an empty vector is undefined.
    const std::string what = c.args.empty() ? "nothing" : c.args.back();
    // Stops the test at the first refused row, since the option values of a failed parse say
    // nothing useful.
    ASSERT_EQ(got.app, "") << what;
    ASSERT_EQ(got.sim, "") << what;
    // Two empty optionals compare equal, so the same four checks also prove that an option left
    // out stays unset.
    EXPECT_EQ(got.appOptions.backend, c.backend) << what;
    EXPECT_EQ(got.simOptions.backend, c.backend) << what;
    EXPECT_EQ(got.appOptions.offline, c.offline) << what;
    EXPECT_EQ(got.simOptions.offline, c.offline) << what;
  }
}

// Compares whole sentences, not just the option's name, so a change of wording in one program
// alone fails here.
TEST(OptionValuesTest, BothProgramsRefuseTheSameWayNamingTheOption) {
  // Shared by the rows whose address is malformed, empty or too long: 20 characters plus 2100 make
  // 2120, over the limit of 2048. A --backend with nothing after it gets a different message.
  const std::string backend =
      "--backend takes local or an http:// or https:// URL with a host, without spaces, of at most 2048 characters";
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--backend", "ftp://cards.example.org"}, backend},
      {{"--backend", "http://"}, backend},
      {{"--backend", "http://cards example.org"}, backend},
      {{"--backend", ""}, backend},
      {{"--backend", "https://example.org/" + std::string(2100, 'a')}, backend},
      {{"--backend"}, "--backend needs a value"},
      {{"--offline", "yes"}, "--offline takes on or off"},
      {{"--offline", "ON"}, "--offline takes on or off"},
      {{"--offline"}, "--offline needs a value"},
      {{"--game", "poker"}, "--game takes callbreak or callbridge"},
      {{"--table", "two"}, "--table takes a table id, a whole number from 0 to 7"},
      {{"--table", "-1"}, "--table takes a table id, a whole number from 0 to 7"},
      {{"--table", "8"}, "--table takes a table id, a whole number from 0 to 7"},  // the tables the game has
      {{"--seed", "0x10"}, "--seed takes a whole number from 0"},
      {{"--trace", ""}, "--trace needs a non-empty path"},
      {{"--table"}, "--table needs a value"},
      {{"--bakend", "local"}, "unknown option --bakend"},
      {{"-x"}, "unknown option -x"},
  };
  // A program that accepted the arguments would leave its error empty, which matches no row, so
  // the parsers' return values need no check of their own. Each row has at least one argument,
  // which front() relies on.
  for (const auto& c : cases) {
    const Outcome got = ParseBoth(c.args);
    EXPECT_EQ(got.app, c.error) << c.args.front();
    EXPECT_EQ(got.sim, c.error) << c.args.front();
  }
}

}  // namespace
}  // namespace app
