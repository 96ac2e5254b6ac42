#include "app/OptionValues.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/TableProfiles.h"

namespace app {
namespace {

constexpr std::size_t kMaxBackendLength = 2048;
constexpr const char* kRemembered = ";\nremembered for later runs";

// Text read as a whole number in decimal digits and written back plainly: "+007" becomes "7", so that the
// conversion after it (which would read a leading 0 as octal) sees the number meant.
CLI::Validator Decimal() {
  return CLI::Validator(
      [](std::string& text) {
        long long value = 0;
        if (!WholeNumber(text.c_str(), LLONG_MIN, LLONG_MAX, value)) return std::string("not a whole number");
        text = std::to_string(value);
        return std::string();
      },
      "");
}

// Any text but an empty one.
CLI::Validator NonEmpty() {
  return CLI::Validator([](std::string& text) { return text.empty() ? std::string("empty") : std::string(); }, "");
}

// A port after a host: ":" and a number from 1 to 65535; or nothing.
bool IsPort(const std::string& text) {
  if (text.empty()) return true;
  if (text[0] != ':' || text.size() < 2 || text.size() > 6) return false;
  long long port = 0;
  for (std::size_t i = 1; i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return WholeNumber(text.c_str() + 1, 1, 65535, port);
}

// A host name (letters, digits, dots, hyphens, underscores) or a bracketed IPv6 address, with an optional port.
bool IsHostAndPort(const std::string& text) {
  if (!text.empty() && text[0] == '[') {
    const auto close = text.find(']');
    if (close == std::string::npos || close == 1) return false;
    for (std::size_t i = 1; i < close; ++i)
      if (!std::isxdigit(static_cast<unsigned char>(text[i])) && text[i] != ':' && text[i] != '.') return false;
    return IsPort(text.substr(close + 1));
  }
  const auto colon = text.find(':');
  const std::string host = text.substr(0, colon);
  if (host.empty()) return false;
  for (const char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
  return IsPort(colon == std::string::npos ? std::string() : text.substr(colon));
}

// The sentence of a refusal CLI11 reports as "NAME: ...", or its own words for anything else.
std::string Sentence(const CLI::ParseError& refusal) {
  const std::string what = refusal.what();
  const auto colon = what.find(": ");
  const std::string name = colon == std::string::npos ? std::string() : what.substr(0, colon);
  if (name.rfind("--", 0) != 0) return what;
  // Validators refuse with what the option takes, so the sentence is the name and that.
  if (dynamic_cast<const CLI::ValidationError*>(&refusal)) return name + " " + what.substr(colon + 2);
  // The only mismatch left with every option keeping its last value is a value missing at the end.
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&refusal)) return name + " needs a value";
  return what;
}

}  // namespace

bool WholeNumber(const char* text, long long min, long long max, long long& out) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < min || value > max) return false;
  out = value;
  return true;
}

CLI::Validator Refused(const CLI::Validator& check, const std::string& takes) {
  return CLI::Validator([check, takes](std::string& text) { return check(text).empty() ? std::string() : takes; },
                        "");
}

CLI::Validator WholeNumberIn(long long min, long long max, const std::string& takes) {
  return Refused(Decimal() & CLI::Range(min, max), takes);
}

void StartCommandLine(CLI::App& cli, bool& help) {
  // An option given twice keeps its last value, and unknown ones are left for ParseCommandLine to name.
  cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  cli.allow_extras();
  // Help is an option like any other: its values are still checked, and the caller prints cli.help().
  cli.set_help_flag();
  cli.add_flag("-h,--help", help, "show this help and exit");
  cli.get_formatter()->label("Usage", "usage");
  cli.get_formatter()->column_width(32);
}

bool ParseCommandLine(CLI::App& cli, int argc, char** argv, std::string& error) {
  try {
    if (argc > 0) cli.parse(argc, argv);
  } catch (const CLI::ParseError& refusal) {
    error = Sentence(refusal);
    return false;
  }
  // Known or not is told before any value is looked for: a misspelt last option is unknown, not short of a value.
  const auto unknown = cli.remaining();
  if (!unknown.empty()) {
    error = "unknown option " + unknown.front();
    return false;
  }
  return true;
}

CLI::Option* AddGame(CLI::App& cli, bool& callBreak, const std::string& help) {
  return cli
      .add_option_function<std::string>(
          "--game", [&callBreak](const std::string& game) { callBreak = game == "callbreak"; }, help)
      ->type_name("callbreak|callbridge")
      ->transform(Refused(CLI::IsMember({"callbreak", "callbridge"}), "takes callbreak or callbridge"));
}

CLI::Option* AddTable(CLI::App& cli, int& table, const std::string& help) {
  // The tables the game has, in the same words for the game and the simulator.
  const long long last = static_cast<long long>(Common::TableProfiles().size()) - 1;
  return cli.add_option("--table", table, help + " (0 to " + std::to_string(last) + ")")
      ->type_name("ID")
      ->transform(WholeNumberIn(0, last, "takes a table id, a whole number from 0 to " + std::to_string(last)));
}

CLI::Option* AddSeed(CLI::App& cli, std::function<void(std::uint64_t)> take, const std::string& help) {
  return cli.add_option_function<std::uint64_t>("--seed", std::move(take), help)
      ->type_name("S")
      ->transform(WholeNumberIn(0, LLONG_MAX, "takes a whole number from 0"));
}

CLI::Option* AddPath(CLI::App& cli, const std::string& name, std::string& path, const std::string& kind,
                     const std::string& help) {
  return cli.add_option(name, path, help)->type_name(kind)->check(Refused(NonEmpty(), "needs a non-empty path"));
}

CLI::Option* AddBackend(CLI::App& cli, std::optional<std::string>& backend) {
  const CLI::Validator address(
      [](std::string& text) { return IsBackendAddress(text) ? std::string() : std::string("not a backend"); }, "");
  return cli
      .add_option_function<std::string>(
          "--backend", [&backend](const std::string& text) { backend = text; },
          std::string("the backend server: an http:// or https:// URL,\nor local for the server run inside the game "
                      "(the default)") +
              kRemembered)
      ->type_name("URL|local")
      ->check(Refused(address, "takes local or an http:// or https:// URL with a host, without spaces, of at most " +
                                   std::to_string(kMaxBackendLength) + " characters"));
}

CLI::Option* AddOffline(CLI::App& cli, std::optional<bool>& offline) {
  return cli
      .add_option_function<std::string>(
          "--offline", [&offline](const std::string& text) { offline = text == "on"; },
          std::string("on keeps the game offline, off lets it go online") + kRemembered)
      ->type_name("on|off")
      ->transform(Refused(CLI::IsMember({"on", "off"}), "takes on or off"));
}

bool IsBackendAddress(const std::string& text) {
  if (text == "local") return true;
  if (text.size() > kMaxBackendLength) return false;
  for (const char c : text)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  std::size_t start = 0;
  for (const char* scheme : {"http://", "https://"})
    if (text.rfind(scheme, 0) == 0) start = std::strlen(scheme);
  if (start == 0) return false;
  // The authority runs to the path, the query or the fragment; a user before '@' is no host.
  std::string authority = text.substr(start, text.find_first_of("/?#", start) - start);
  const auto at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);
  return IsHostAndPort(authority);
}

}  // namespace app
