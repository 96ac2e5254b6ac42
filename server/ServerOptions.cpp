/*
 * Turns the command line into ServerOptions with CLI11, and holds the parsers for addresses,
 * origins and limits. Options whose text needs splitting or converting are first read into local
 * variables, while the others are bound straight to the caller's options. During the parse, checks
 * run the parsers on throwaway values just to accept or refuse the text; afterwards
 * ParseServerOptions runs the same parsers again to fill the options. The defaults shown in the
 * help come from the options passed in, so these must hold their defaults before the call.
 */
#include "server/ServerOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>

#include "server/ClientAddress.h"

namespace server {
namespace {

constexpr int kMaxThreads = 4096;
constexpr std::int64_t kMaxWinningAmountCeiling = 1'000'000'000'000;
constexpr std::int64_t kMinTokenLifetimeSeconds = 60;
// 365 days, which is 31'536'000 seconds.
constexpr std::int64_t kMaxTokenLifetimeSeconds = 365LL * 24 * 3600;
// Stays below the largest 32-bit int, as RateLimit's count is parsed as an int. ParseRateLimit's
// error text spells out this bound and the window's, so change them together.
constexpr int kMaxLimitCount = 1'000'000'000;
constexpr int kMaxLimitWindowSeconds = 86'400;
constexpr int kMaxIoThreads = 64;
constexpr std::size_t kMaxConnectionsCeiling = 1'000'000;
constexpr int kMaxDeadlineSeconds = 3600;

// One limit on the command line.
struct LimitOption {
  const char* name;
  RequestKind kind;
  const char* what;
};
// One row per option; the kind is also the index into options.limits. A kind without a row would
// keep its default, because its text stays empty and ParseRateLimit then fails before writing
// anything.
constexpr LimitOption kLimitOptions[] = {
    {"--limit-statistic-updates", RequestKind::StatisticUpdate, "Per account: at most COUNT statistic updates"},
    {"--limit-profile-updates", RequestKind::ProfileUpdate,
     "Per account: at most COUNT display name and contact address changes"},
    {"--limit-reads", RequestKind::Read, "Per account: at most COUNT board and time reads"},
    {"--limit-analytics-batches", RequestKind::AnalyticsBatch, "Per account: at most COUNT analytics batches"},
    {"--limit-new-accounts", RequestKind::NewAccount,
     "Per client address (an IPv6 address's /64; see --trusted-proxy): at most COUNT new accounts"},
};

// The whole text as a decimal integer from min to max.
bool ParseBounded(std::string_view text, int min, int max, int& value) {
  const char* end = text.data() + text.size();
  // from_chars skips no spaces and takes no plus sign, so " 80" and "+80" are refused.
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  // Requiring stop to be the end refuses "80x", and empty text fails in from_chars. A number out
  // of range has already been written to value, so callers must not use value after false.
  return failure == std::errc() && stop == end && value >= min && value <= max;
}

// Writes the form ParseRateLimit reads back: 30 requests in 120 seconds give "30/120".
std::string Describe(const RateLimit& limit) {
  return std::to_string(limit.count) + "/" + std::to_string(limit.windowSeconds);
}

// A CLI11 check from one of our parsers: the message names what is wrong.
template <typename Parse>
CLI::Validator Check(Parse parse) {
  // CLI11 takes an empty string as valid and anything else as the error message. A parser must
  // therefore fill error whenever it returns false, or the bad value would be accepted.
  return CLI::Validator(
      [parse](std::string& text) {
        std::string error;
        return parse(text, error) ? std::string() : error;
      },
      "");
}

}  // namespace

bool ParseListenAddress(const std::string& text, std::string& host, int& port, std::string& error) {
  // The last colon separates the port, so the colons inside "[::1]:8080" stay with the address. A
  // missing colon or an empty address is refused.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    error = "give ADDR:PORT, e.g. 127.0.0.1:8080";
    return false;
  }
  std::string address = text.substr(0, colon);
  if (address.front() == '[') {
    // Anything shorter than three characters has nothing between the brackets, as in "[]".
    if (address.size() < 3 || address.back() != ']') {
      error = "an IPv6 address goes in brackets, e.g. [::1]:8080";
      return false;
    }
    // The brackets only mark the address on the command line; the host is kept without them, as
    // "::1".
    address = address.substr(1, address.size() - 2);
  } else if (address.find(':') != std::string::npos) {
    // Without brackets "::1:8080" could be an address with a port or an address alone, so it is
    // refused rather than guessed at.
    error = "an IPv6 address goes in brackets, e.g. [::1]:8080";
    return false;
  }
  // Port 0 is allowed here and means any free port for --listen. A number above 65535 fails, yet
  // port may have changed by then.
  if (!ParseBounded(std::string_view(text).substr(colon + 1), 0, 65535, port)) {
    error = "the port must be a number from 0 to 65535";
    return false;
  }
  // Set last, so a refused text leaves the caller's host as it was.
  host = address;
  return true;
}

bool CheckCorsOrigin(const std::string& text, std::string& error) {
  const auto separator = text.find("://");
  // Without "://" the scheme stays empty and fails the test below, which also refuses the bare
  // word "null".
  const std::string scheme = text.substr(0, separator == std::string::npos ? 0 : separator);
  const std::string host = separator == std::string::npos ? std::string() : text.substr(separator + 3);
  // Bytes outside ASCII fail whether char is signed or not: they are either negative or above
  // 0x7F.
  const bool printable = std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7F; });
  const bool lowerCase = std::none_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  // The forbidden characters rule out a path (even a lone trailing slash), a query, a fragment,
  // user information and wildcards. A leading colon would mean a port without a host.
  if ((scheme != "http" && scheme != "https") || host.empty() || host.front() == ':' ||
      host.find_first_of("/?#@*") != std::string::npos || !printable || !lowerCase) {
    error = "give an origin as a browser sends it: http://host[:port] or https://host[:port], in lower case, "
            "with no path, e.g. http://127.0.0.1:8080";
    return false;
  }
  return true;
}

bool ParseRateLimit(const std::string& text, RateLimit& limit, std::string& error) {
  const auto slash = text.find('/');
  const std::string_view whole(text);
  // The tests run left to right and stop at the first failure, so "30/0" returns false with
  // limit.count already 30. A second slash, as in "30/120/5", fails because "120/5" is not a whole
  // number.
  if (slash == std::string::npos ||
      !ParseBounded(whole.substr(0, slash), 1, kMaxLimitCount, limit.count) ||
      !ParseBounded(whole.substr(slash + 1), 1, kMaxLimitWindowSeconds, limit.windowSeconds)) {
    error = "give COUNT/SECONDS: 1 to 1000000000 requests per 1 to 86400 seconds, e.g. 30/120";
    return false;
  }
  return true;
}

std::optional<int> ParseServerOptions(int argc, const char* const* argv, ServerOptions& options, std::ostream& out,
                                      std::ostream& err) {
  CLI::App app("The Call Break backend: accounts, profiles, monthly leaderboards, server time and analytics over "
               "HTTP/1.1 and JSON.",
               "callbreak-server");
  app.get_formatter()->column_width(34);
  // Holds the default until the parse replaces it, and must be filled before capture_default_str
  // copies it for the help. CLI11 keeps references to such locals, so they have to live until the
  // parse is over.
  std::string listen = options.listenHost + ":" + std::to_string(options.listenPort);
  app.add_option("--listen", listen, "Address and port to listen on; port 0 picks a free one")
      ->type_name("ADDR:PORT")
      ->capture_default_str()
      ->check(Check([](const std::string& text, std::string& error) {
        std::string host;
        int port = 0;
        return ParseListenAddress(text, host, port, error);
      }));
  // Left empty when the option is not given, which keeps metricsPort at -1.
  std::string metricsListen;
  app.add_option("--metrics-listen", metricsListen,
                 "Answer GET /metrics (Prometheus's text format) on this address and port; default: nowhere")
      ->type_name("ADDR:PORT")
      ->check(Check([](const std::string& text, std::string& error) {
        std::string host;
        int port = 0;
        return ParseListenAddress(text, host, port, error);
      }));
  app.add_option("--store", options.store, "Where accounts and boards are kept: sqlite:PATH or postgresql://URL (the URL's query may add "
                 "pool=N, read connections per process, 1-256, default 32, and write_lanes=N, writer "
                 "connections, 1-16, default 3)")
      ->type_name("STORE")
      ->capture_default_str();
  // A 0 is stored as it is; the number of workers is not worked out here.
  app.add_option("--threads", options.threads,
                 "Workers that run the API's requests (0: four times the hardware threads, at least 128)")
      ->capture_default_str()
      ->check(CLI::Range(0, kMaxThreads));
  app.add_option("--io-threads", options.ioThreads,
                 "Threads that read and write the connections (0: half the hardware threads, 1 to 8)")
      ->capture_default_str()
      ->check(CLI::Range(0, kMaxIoThreads));
  // Both ends of a Range must have the same type, hence the explicit std::size_t here and below.
  app.add_option("--max-connections", options.httpLimits.maxConnections,
                 "Open connections at once, more are answered 503 (0: what the open-file limit leaves room for)")
      ->capture_default_str()
      ->check(CLI::Range(std::size_t{0}, kMaxConnectionsCeiling));
  app.add_option("--max-header-bytes", options.httpLimits.maxHeaderBytes,
                 "Bytes of a request's line and headers; more are answered 431")
      ->capture_default_str()
      ->check(CLI::Range(std::size_t{1024}, std::size_t{1} << 20));
  app.add_option("--max-header-fields", options.httpLimits.maxHeaderFields,
                 "Header fields of a request; more are answered 431")
      ->capture_default_str()
      ->check(CLI::Range(std::size_t{8}, std::size_t{10'000}));
  app.add_option("--max-body-bytes", options.httpLimits.maxBodyBytes, "Bytes of a request's body; more are answered 413")
      ->capture_default_str()
      ->check(CLI::Range(std::size_t{1024}, std::size_t{1} << 20));
  // Ties each option to the field it fills after the parse. The same names are keys in
  // deadlineHelp, where at() throws if one is missing, so a new deadline needs an entry in both
  // maps.
  std::map<std::string, std::chrono::milliseconds*> deadlines = {
      {"--header-timeout", &options.httpLimits.headerTimeout},
      {"--body-timeout", &options.httpLimits.bodyTimeout},
      {"--idle-timeout", &options.httpLimits.idleTimeout},
      {"--write-timeout", &options.httpLimits.writeTimeout},
  };
  // CLI11 keeps a reference to each value. A std::map never moves its elements on insertion, so
  // adding the next deadline leaves the earlier references valid.
  std::map<std::string, int> deadlineSeconds;
  const std::map<std::string, const char*> deadlineHelp = {
      {"--header-timeout", "Seconds from a request's first byte to the end of its headers"},
      {"--body-timeout", "Seconds from a request's headers to the end of its body"},
      {"--idle-timeout", "Seconds a kept-alive connection may wait for its next request"},
      {"--write-timeout", "Seconds for writing one answer"},
  };
  for (const auto& [name, deadline] : deadlines) {
    // Drops fractions of a second. The value is written back after the parse even if the option
    // was not given, so defaults should be whole seconds: 1'500 ms would come back as 1'000.
    deadlineSeconds[name] = static_cast<int>(deadline->count() / 1000);
    app.add_option(name, deadlineSeconds[name], deadlineHelp.at(name))
        ->type_name("SECONDS")
        ->capture_default_str()
        ->check(CLI::Range(1, kMaxDeadlineSeconds));
  }
  app.add_option("--drain-timeout", options.drainSeconds,
                 "Seconds a stop signal (SIGTERM) waits for the requests in flight before closing the rest")
      ->type_name("SECONDS")
      ->capture_default_str()
      ->check(CLI::Range(0, kMaxDeadlineSeconds));
  app.add_option("--max-winning-amount", options.maxWinningAmount, "Largest amount one statistic update may add")
      ->capture_default_str()
      ->check(CLI::Range(std::int64_t{1}, kMaxWinningAmountCeiling));
  app.add_option("--token-lifetime", options.tokenLifetimeSeconds, "Seconds a session token stays valid")
      ->type_name("SECONDS")
      ->capture_default_str()
      ->check(CLI::Range(kMinTokenLifetimeSeconds, kMaxTokenLifetimeSeconds));
  // Indexed by RequestKind like options.limits, and declared outside the loop because the parse
  // writes into these strings.
  std::array<std::string, kRequestKindCount> limitTexts;
  for (const LimitOption& limit : kLimitOptions) {
    const auto index = static_cast<std::size_t>(limit.kind);
    limitTexts[index] = Describe(options.limits[index]);
    app.add_option(limit.name, limitTexts[index], std::string(limit.what) + " in any SECONDS")
        ->type_name("COUNT/SECONDS")
        ->capture_default_str()
        ->check(Check([](const std::string& text, std::string& error) {
          RateLimit parsed;
          return ParseRateLimit(text, parsed, error);
        }));
  }
  // take_all keeps every origin when the option is repeated, and the check runs on each of them.
  app.add_option("--cors-origin", options.corsOrigins,
                 "Let pages from ORIGIN call the API from a browser (repeat for more; default: none)")
      ->type_name("ORIGIN")
      ->take_all()
      ->check(Check(CheckCorsOrigin));
  app.add_option("--trusted-proxy", options.trustedProxies,
                 "Believe the X-Forwarded-For of this peer, a reverse proxy in front of the server (repeat for more; "
                 "default: none, the peer is the client)")
      ->type_name("ADDR")
      ->take_all()
      ->check(Check([](const std::string& text, std::string& error) {
        // This check is what allows the result of CanonicalAddress to be dereferenced without a
        // test after the parse.
        if (CanonicalAddress(text)) return true;
        error = "give the proxy's IP address, e.g. 127.0.0.1 or ::1";
        return false;
      }));
  app.add_option("--log-file", options.logFile, "Append the log to FILE (default: standard error)")
      ->type_name("FILE");
  const std::map<std::string, LogFormat> formats = {{"text", LogFormat::Text}, {"json", LogFormat::Json}};
  // The transformer accepts the names in any case, so "JSON" works too. The default is given as
  // text because a captured one would show the enum's number.
  app.add_option("--log-format", options.logFormat, "Lines as plain text, or one JSON object a line")
      ->type_name("text|json")
      ->transform(CLI::CheckedTransformer(formats, CLI::ignore_case))
      ->default_str("text");

  // Read into a local first, so that options.revokePlayer gets a value only when the command was
  // really given.
  std::int64_t revokePlayer = 0;
  CLI::App* revoke = app.add_subcommand(
      "revoke-sessions",
      "Delete every session of a player in the store (--store), beside the servers serving it, and exit: "
      "each server process stops taking them within a few seconds");
  // Required only when revoke-sessions itself is on the line; serving needs no player.
  revoke->add_option("--player", revokePlayer, "The player's number (the player_id of the API)")
      ->required()
      ->check(CLI::Range(std::int64_t{1}, std::numeric_limits<std::int64_t>::max()));
  // --store and the rest may come after the command's name too.
  revoke->fallthrough();

  // Options bound directly may already have changed when the parse fails, so the caller should use
  // them only after nullopt.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& failure) {
    // Help and version answer 0; any mistake on the line answers 2, whatever CLI11's own code.
    return app.exit(failure, out, err) == 0 ? 0 : 2;
  }
  std::string error;
  // The text is either the default or has passed the same parser as a check, so the result is not
  // looked at again; error is only there to satisfy the signature.
  ParseListenAddress(listen, options.listenHost, options.listenPort, error);
  if (!metricsListen.empty()) ParseListenAddress(metricsListen, options.metricsHost, options.metricsPort, error);
  // Converts seconds to milliseconds: 30 becomes 30'000.
  for (const auto& [name, deadline] : deadlines) *deadline = std::chrono::milliseconds(deadlineSeconds[name] * 1000LL);
  if (revoke->parsed()) options.revokePlayer = revokePlayer;
  // Compared with the peers' canonical text.
  for (std::string& proxy : options.trustedProxies) proxy = *CanonicalAddress(proxy);
  // Covers every kind, given on the line or not; an untouched default such as "30/120" parses back
  // to the same limit.
  for (std::size_t kind = 0; kind < kRequestKindCount; ++kind) ParseRateLimit(limitTexts[kind], options.limits[kind], error);
  // Also returned for revoke-sessions, so the caller must look at options.revokePlayer before it
  // starts serving.
  return std::nullopt;
}

}  // namespace server
