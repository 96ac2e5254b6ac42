#pragma once
// The command-line rules and the options the game and the simulator share,
// declared on a CLI11 command line. Every value is checked where it enters, by
// a validator, and a wrong one is refused in a sentence that names the option
// and what it takes.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace app {

// A whole number in decimal digits within the bounds, or false.
bool WholeNumber(const char* text, long long min, long long max, long long& out);

// A validator that runs the check and, when it fails, refuses with what the option takes ("takes ...").
CLI::Validator Refused(const CLI::Validator& check, const std::string& takes);
// A whole number in decimal digits within the bounds, rewritten in plain digits for the conversion that follows.
CLI::Validator WholeNumberIn(long long min, long long max, const std::string& takes);

// Sets the rules both programs share: -h/--help sets help, and unknown options are told by ParseCommandLine.
void StartCommandLine(CLI::App& cli, bool& help);
// Parses; false with a sentence naming the option when one is wrong or unknown.
bool ParseCommandLine(CLI::App& cli, int argc, char** argv, std::string& error);

// --game callbreak|callbridge
CLI::Option* AddGame(CLI::App& cli, bool& callBreak, const std::string& help);
// --table ID
CLI::Option* AddTable(CLI::App& cli, int& table, const std::string& help);
// --seed S; take receives the seed read.
CLI::Option* AddSeed(CLI::App& cli, std::function<void(std::uint64_t)> take, const std::string& help);
// An option naming a file or a folder (--data-dir DIR, --trace FILE, ...): any path but an empty one.
CLI::Option* AddPath(CLI::App& cli, const std::string& name, std::string& path, const std::string& kind,
                     const std::string& help);
// --backend URL|local: the backend server; nullopt when not given.
CLI::Option* AddBackend(CLI::App& cli, std::optional<std::string>& backend);
// --offline on|off: whether the game is kept offline; nullopt when not given.
CLI::Option* AddOffline(CLI::App& cli, std::optional<bool>& offline);

// Whether the text names a backend: local, or an http:// or https:// URL with a host and no spaces.
bool IsBackendAddress(const std::string& text);

}  // namespace app
