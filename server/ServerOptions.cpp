/*
 * Turns the command line into ServerOptions with CLI11. The listen address and the limits pass
 * through text: their defaults are written out as strings, CLI11 replaces and checks those
 * strings, and after a good parse the same parsers read them into the options. The other options
 * are bound straight to their fields. The parsers return false with a reason, which Check hands to
 * CLI11 as the error message.
 */
#include "server/ServerOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>

namespace server {
namespace {

constexpr int kMaxThreads = 4096;
constexpr std::int64_t kMaxWinningAmountCeiling = 1'000'000'000'000;
constexpr std::int64_t kMinTokenLifetimeSeconds = 60;
constexpr std::int64_t kMaxTokenLifetimeSeconds = 365LL * 24 * 3600;
// ParseRateLimit's error text spells out this bound and the next, so they have to change together.
constexpr int kMaxLimitCount = 1'000'000;
constexpr int kMaxLimitWindowSeconds = 86'400;

// One per-account limit on the command line.
struct LimitOption {
  const char* name;
  RequestKind kind;
  const char* what;
};
// ParseServerOptions makes one option from each row. A RequestKind without a row would get no
// option; its text would stay empty, fail to parse and leave the default limit standing.
constexpr LimitOption kLimitOptions[] = {
    {"--limit-statistic-updates", RequestKind::StatisticUpdate, "statistic updates"},
    {"--limit-profile-updates", RequestKind::ProfileUpdate, "display name and contact address changes"},
    {"--limit-reads", RequestKind::Read, "board and time reads"},
    {"--limit-analytics-batches", RequestKind::AnalyticsBatch, "analytics batches"},
};

// The whole text as a decimal integer from min to max.
bool ParseBounded(std::string_view text, int min, int max, int& value) {
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that does not fit, so comparing stop with end refuses
  // "80x"; empty text fails by itself. An out-of-range number has already been written to value by
  // then, so callers must not use it after false.
  return failure == std::errc() && stop == end && value >= min && value <= max;
}

// Writes the form ParseRateLimit reads, so a default can be shown in the help and parsed back.
std::string Describe(const RateLimit& limit) {
  return std::to_string(limit.count) + "/" + std::to_string(limit.windowSeconds);
}

// A CLI11 check from one of our parsers: the message names what is wrong.
template <typename Parse>
CLI::Validator Check(Parse parse) {
  // CLI11 takes an empty string from a validator as a pass and any other text as the error.
  return CLI::Validator(
      [parse](std::string& text) {
        std::string error;
        return parse(text, error) ? std::string() : error;
      },
      "");
}

}  // namespace

bool ParseListenAddress(const std::string& text, std::string& host, int& port, std::string& error) {
  // The last colon parts address from port, since an IPv6 address has colons of its own:
  // "[::1]:8080" splits into "[::1]" and "8080".
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    error = "give ADDR:PORT, e.g. 127.0.0.1:8080";
    return false;
  }
  std::string address = text.substr(0, colon);
  if (address.front() == '[') {
    // The shortest bracketed text with something inside has three characters, so "[]" is refused
    // here. What stands between the brackets is not checked as an address.
    if (address.size() < 3 || address.back() != ']') {
      error = "an IPv6 address goes in brackets, e.g. [::1]:8080";
      return false;
    }
    // The brackets are dropped, so host receives "::1" rather than "[::1]".
    address = address.substr(1, address.size() - 2);
  } else if (address.find(':') != std::string::npos) {
    error = "an IPv6 address goes in brackets, e.g. [::1]:8080";
    return false;
  }
  // Unlike host, which is set only on success, port may already hold a refused number when this
  // fails.
  if (!ParseBounded(std::string_view(text).substr(colon + 1), 0, 65535, port)) {
    error = "the port must be a number from 0 to 65535";
    return false;
  }
  host = address;
  return true;
}

bool CheckCorsOrigin(const std::string& text, std::string& error) {
  const auto separator = text.find("://");
  // Without "://" the scheme stays empty and the test below refuses the text.
  const std::string scheme = text.substr(0, separator == std::string::npos ? 0 : separator);
  const std::string host = separator == std::string::npos ? std::string() : text.substr(separator + 3);
  // Bytes outside ASCII fail whether char is signed (negative, so not above 0x20) or unsigned (not
  // below 0x7F).
  const bool printable = std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7F; });
  const bool lowerCase = std::none_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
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
  // The parts are read left to right, so limit.count may already be changed when the seconds turn
  // out wrong.
  if (slash == std::string::npos ||
      !ParseBounded(whole.substr(0, slash), 1, kMaxLimitCount, limit.count) ||
      !ParseBounded(whole.substr(slash + 1), 1, kMaxLimitWindowSeconds, limit.windowSeconds)) {
    error = "give COUNT/SECONDS: 1 to 1000000 requests per 1 to 86400 seconds, e.g. 30/120";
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
  std::string listen = options.listenHost + ":" + std::to_string(options.listenPort);
  app.add_option("--listen", listen, "Address and port to listen on; port 0 picks a free one")
      ->type_name("ADDR:PORT")
      ->capture_default_str()
      ->check(Check([](const std::string& text, std::string& error) {
        // The check parses into throwaway variables; the options are set only after the whole line
        // has parsed.
        std::string host;
        int port = 0;
        return ParseListenAddress(text, host, port, error);
      }));
  app.add_option("--store", options.store, "Where accounts and boards are kept: sqlite:PATH or postgresql://URL (the URL's query may add "
                 "pool=N, read connections per process, 1-256, default 32, and write_lanes=N, writer "
                 "connections, 1-16, default 3)")
      ->type_name("STORE")
      ->capture_default_str();
  app.add_option("--threads", options.threads, "Request threads (0: four times the hardware threads, at least 128)")
      ->capture_default_str()
      ->check(CLI::Range(0, kMaxThreads));
  app.add_option("--max-winning-amount", options.maxWinningAmount, "Largest amount one statistic update may add")
      ->capture_default_str()
      ->check(CLI::Range(std::int64_t{1}, kMaxWinningAmountCeiling));
  app.add_option("--token-lifetime", options.tokenLifetimeSeconds, "Seconds a session token stays valid")
      ->type_name("SECONDS")
      ->capture_default_str()
      ->check(CLI::Range(kMinTokenLifetimeSeconds, kMaxTokenLifetimeSeconds));
  // CLI11 keeps references to these strings and fills them during parse, so they must outlive the
  // loop that registers them.
  std::array<std::string, kRequestKindCount> limitTexts;
  for (const LimitOption& limit : kLimitOptions) {
    const auto index = static_cast<std::size_t>(limit.kind);
    limitTexts[index] = Describe(options.limits[index]);
    app.add_option(limit.name, limitTexts[index], std::string("Per account: at most COUNT ") + limit.what +
                                                      " in any SECONDS")
        ->type_name("COUNT/SECONDS")
        ->capture_default_str()
        ->check(Check([](const std::string& text, std::string& error) {
          RateLimit parsed;
          return ParseRateLimit(text, parsed, error);
        }));
  }
  app.add_option("--cors-origin", options.corsOrigins,
                 "Let pages from ORIGIN call the API from a browser (repeat for more; default: none)")
      ->type_name("ORIGIN")
      ->take_all()
      ->check(Check(CheckCorsOrigin));
  app.add_option("--log-file", options.logFile, "Append the log to FILE (default: standard error)")
      ->type_name("FILE");

  // CLI11 reports a request for help by an exception too, so both help and mistakes leave through
  // the catch.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& failure) {
    // Help and version answer 0; any mistake on the line answers 2, whatever CLI11's own code.
    return app.exit(failure, out, err) == 0 ? 0 : 2;
  }
  std::string error;
  // The results are not looked at here and below: a text given on the line has already passed the
  // same parser in its check.
  ParseListenAddress(listen, options.listenHost, options.listenPort, error);
  for (std::size_t kind = 0; kind < kRequestKindCount; ++kind) ParseRateLimit(limitTexts[kind], options.limits[kind], error);
  return std::nullopt;
}

}  // namespace server
