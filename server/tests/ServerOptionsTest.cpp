// The server's command line: defaults, each option read, and errors that name the option.

#include <gtest/gtest.h>

#include <sstream>

#include "server/ServerOptions.h"

namespace server {
namespace {

// What one run of the parser gave. An empty exitCode means the options were read and the server
// may start; a value is the status to leave with, 0 after the help and 2 after a mistake.
struct Parsed {
  std::optional<int> exitCode;
  ServerOptions options;
  std::string out;
  std::string err;
};

// Takes the arguments without the program's name and puts one in front, as the parser expects from
// main. The vector is taken by value so that the insertion does not touch the caller's list.
Parsed Parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "callbreak-server");
  Parsed parsed;
  std::ostringstream out;
  std::ostringstream err;
  // The vector has no null pointer after its last argument, as main's array would, so the count
  // alone marks the end.
  parsed.exitCode = ParseServerOptions(static_cast<int>(arguments.size()), arguments.data(), parsed.options, out, err);
  parsed.out = out.str();
  parsed.err = err.str();
  return parsed;
}

// The values a server gets from an empty command line. The first check is an ASSERT because the
// options mean nothing once the parser has asked to exit.
TEST(ServerOptions, DefaultsListenOnLoopbackWithTheSqliteFile) {
  const Parsed parsed = Parse({});
  ASSERT_FALSE(parsed.exitCode);
  EXPECT_EQ(parsed.options.listenHost, "127.0.0.1");
  EXPECT_EQ(parsed.options.listenPort, 8080);
  EXPECT_EQ(parsed.options.store, "sqlite:callbreak-server.db");
  EXPECT_EQ(parsed.options.threads, 0);
  EXPECT_EQ(parsed.options.maxWinningAmount, 100000000);
  EXPECT_EQ(parsed.options.tokenLifetimeSeconds, 2592000);
  // The limits are indexed by request kind: 0 is statistic updates, here 30 in 120 seconds, and 2
  // is reads, as the order of the next test's table shows.
  EXPECT_EQ(parsed.options.limits[0].count, 30);
  EXPECT_EQ(parsed.options.limits[0].windowSeconds, 120);
  EXPECT_EQ(parsed.options.limits[2].count, 600);
  EXPECT_TRUE(parsed.options.logFile.empty());
  EXPECT_TRUE(parsed.options.corsOrigins.empty());
}

// Every value given differs from its default, so an option that was accepted but not stored would
// show. The IPv6 host loses its brackets, and port 0 is accepted as a listening port.
TEST(ServerOptions, ReadsEveryOption) {
  const Parsed parsed = Parse({"--listen", "[::1]:0", "--store", "postgresql://u:p@127.0.0.1/db", "--threads", "12",
                               "--max-winning-amount", "5000", "--token-lifetime", "3600",
                               "--limit-statistic-updates", "5/10", "--limit-profile-updates", "6/20",
                               "--limit-reads", "7/30", "--limit-analytics-batches", "8/40", "--limit-new-accounts",
                               "9/50", "--log-file", "s.log",
                               "--cors-origin", "http://127.0.0.1:8080", "--cors-origin", "https://play.example"});
  ASSERT_FALSE(parsed.exitCode) << parsed.err;
  EXPECT_EQ(parsed.options.listenHost, "::1");
  EXPECT_EQ(parsed.options.listenPort, 0);
  EXPECT_EQ(parsed.options.store, "postgresql://u:p@127.0.0.1/db");
  EXPECT_EQ(parsed.options.threads, 12);
  EXPECT_EQ(parsed.options.maxWinningAmount, 5000);
  EXPECT_EQ(parsed.options.tokenLifetimeSeconds, 3600);
  // One row for each request kind in the order of the limits array, as count and seconds. The
  // numbers are all different, so two options writing to each other's place would fail. A new kind
  // needs a row here, since the loop runs to kRequestKindCount.
  const int expected[][2] = {{5, 10}, {6, 20}, {7, 30}, {8, 40}, {9, 50}};
  for (std::size_t kind = 0; kind < kRequestKindCount; ++kind) {
    EXPECT_EQ(parsed.options.limits[kind].count, expected[kind][0]);
    EXPECT_EQ(parsed.options.limits[kind].windowSeconds, expected[kind][1]);
  }
  EXPECT_EQ(parsed.options.logFile, "s.log");
  // A repeated option adds to the list instead of replacing the earlier value, and the order of
  // the command line is kept.
  EXPECT_EQ(parsed.options.corsOrigins, (std::vector<std::string>{"http://127.0.0.1:8080", "https://play.example"}));
}

// Checks the defaults first, then a command line with a different number for each limit, so that a
// timeout stored in another timeout's field is noticed.
TEST(ServerOptions, ReadsTheFrontsLimitsAndOperations) {
  const Parsed defaults = Parse({});
  ASSERT_FALSE(defaults.exitCode);
  EXPECT_EQ(defaults.options.metricsPort, -1) << "no metrics listener unless asked";
  EXPECT_EQ(defaults.options.logFormat, LogFormat::Text);
  EXPECT_EQ(defaults.options.httpLimits.maxBodyBytes, 64u * 1024);
  EXPECT_TRUE(defaults.options.trustedProxies.empty());

  const Parsed parsed = Parse({"--metrics-listen", "127.0.0.1:9100", "--io-threads", "3", "--max-connections", "5000",
                               "--max-header-bytes", "8192", "--max-header-fields", "50", "--max-body-bytes", "4096",
                               "--header-timeout", "5", "--body-timeout", "6", "--idle-timeout", "7",
                               "--write-timeout", "8", "--drain-timeout", "9", "--log-format", "json",
                               "--trusted-proxy", "10.0.0.1", "--trusted-proxy", "::ffff:10.0.0.2"});
  ASSERT_FALSE(parsed.exitCode) << parsed.err;
  const ServerOptions& options = parsed.options;
  EXPECT_EQ(options.metricsHost, "127.0.0.1");
  EXPECT_EQ(options.metricsPort, 9100);
  EXPECT_EQ(options.ioThreads, 3);
  EXPECT_EQ(options.httpLimits.maxConnections, 5000u);
  EXPECT_EQ(options.httpLimits.maxHeaderBytes, 8192u);
  EXPECT_EQ(options.httpLimits.maxHeaderFields, 50u);
  EXPECT_EQ(options.httpLimits.maxBodyBytes, 4096u);
  // The timeouts are given in whole seconds on the command line and compared as durations; the
  // drain time further down is kept as a plain number.
  EXPECT_EQ(options.httpLimits.headerTimeout, std::chrono::seconds(5));
  EXPECT_EQ(options.httpLimits.bodyTimeout, std::chrono::seconds(6));
  EXPECT_EQ(options.httpLimits.idleTimeout, std::chrono::seconds(7));
  EXPECT_EQ(options.httpLimits.writeTimeout, std::chrono::seconds(8));
  EXPECT_EQ(options.drainSeconds, 9);
  EXPECT_EQ(options.logFormat, LogFormat::Json);
  // Kept in the form the peers' addresses are compared in.
  EXPECT_EQ(options.trustedProxies, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
}

// Each command line holds a single mistake, which must give exit code 2 and an error that names
// the option.
TEST(ServerOptions, MistakesNameTheOption) {
  // Many cases sit at an edge: 65536 is one past the largest port, and 86401 seconds is one past a
  // day. An IPv6 address without brackets is refused because its port cannot be told apart. An
  // origin must look as browsers send it, in lower case with a scheme and without a path or
  // closing slash, or comparing it with the Origin header would never match.
  const std::vector<std::pair<std::vector<const char*>, const char*>> cases = {
      {{"--listen", "8080"}, "--listen"},
      {{"--listen", "127.0.0.1:65536"}, "--listen"},
      {{"--listen", "::1:80"}, "--listen"},
      {{"--threads", "-1"}, "--threads"},
      {{"--threads", "many"}, "--threads"},
      {{"--max-winning-amount", "0"}, "--max-winning-amount"},
      {{"--token-lifetime", "59"}, "--token-lifetime"},
      {{"--limit-reads", "600"}, "--limit-reads"},
      {{"--limit-reads", "0/60"}, "--limit-reads"},
      {{"--limit-statistic-updates", "30/"}, "--limit-statistic-updates"},
      {{"--limit-analytics-batches", "1/86401"}, "--limit-analytics-batches"},
      {{"--cors-origin", "*"}, "--cors-origin"},
      {{"--cors-origin", "127.0.0.1:8080"}, "--cors-origin"},
      {{"--cors-origin", "http://127.0.0.1:8080/"}, "--cors-origin"},
      {{"--cors-origin", "http://play.example/page"}, "--cors-origin"},
      {{"--cors-origin", "HTTP://Play.Example"}, "--cors-origin"},
      {{"--cors-origin", "ftp://play.example"}, "--cors-origin"},
      {{"--cors-origin", "http://"}, "--cors-origin"},
      {{"--cors-origin", "http://*.example"}, "--cors-origin"},
      {{"--metrics-listen", "9100"}, "--metrics-listen"},
      {{"--io-threads", "65"}, "--io-threads"},
      {{"--max-header-bytes", "100"}, "--max-header-bytes"},
      {{"--header-timeout", "0"}, "--header-timeout"},
      {{"--log-format", "xml"}, "--log-format"},
      {{"--trusted-proxy", "proxy.example"}, "--trusted-proxy"},
      {{"--trusted-proxy", "10.0.0.0/8"}, "--trusted-proxy"},
      {{"--colour"}, "--colour"},
  };
  for (const auto& [arguments, option] : cases) {
    const Parsed parsed = Parse(arguments);
    EXPECT_EQ(parsed.exitCode, 2) << option;
    // The message is printed on failure, so a wrong option name in it can be seen at once.
    EXPECT_NE(parsed.err.find(option), std::string::npos) << parsed.err;
  }
}

// Help goes to the ordinary output, not the error one, and asks for exit code 0. COUNT/SECONDS is
// the form in which the limit options take their value.
TEST(ServerOptions, HelpListsTheOptionsAndExitsCleanly) {
  const Parsed parsed = Parse({"--help"});
  EXPECT_EQ(parsed.exitCode, 0);
  for (const char* option : {"--listen", "--store", "--threads", "--max-winning-amount", "--token-lifetime",
                             "--limit-statistic-updates", "--limit-profile-updates", "--limit-reads",
                             "--limit-analytics-batches", "--limit-new-accounts", "--log-file", "--cors-origin",
                             "--trusted-proxy", "--metrics-listen", "--log-format", "--max-connections", "COUNT/SECONDS"})
    EXPECT_NE(parsed.out.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace server
