#pragma once
// A way back for a player whose coins no longer pay for any open table: once
// every few hours the balance may be topped up, for free, to the cost of the
// cheapest open table. The time of the last top-up is stored, so the wait
// holds across starts; a clock set back never makes the wait longer than one
// interval.

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace Common {

class CoinTopUp {
 public:
  // Key of the stored time of the last top-up, in seconds since 1970 (UTC).
  static constexpr const char* LastTopUpKey = "CoinTopUpTimeKey";
  // Time between two top-ups.
  static constexpr std::int64_t kIntervalSeconds = 4 * 3600;

  // Reads the coins, trophies, tables and clock of the engine's services.
  explicit CoinTopUp(engine::Engine& e) : engine_(e) {}

  // Coins a top-up gives now: what the balance lacks of the cheapest open
  // table's cost; 0 when the balance pays for a table.
  int Amount() const;
  // Seconds until a top-up may be taken (0: it may be taken now).
  std::int64_t SecondsUntilNext() const;
  // A top-up is offered and may be taken now.
  bool Ready() const { return Amount() > 0 && SecondsUntilNext() == 0; }
  // Credits the top-up (not a win) and stores its time, in one batch; false
  // (and nothing changes) when none is ready.
  bool Take();

  // A wait as the menu shows it: hours, minutes and seconds, as 3:59:07.
  static std::string WaitText(std::int64_t seconds);

 private:
  // The stored time of the last top-up, if one is stored and readable.
  bool LastTopUp(std::int64_t& at) const;

  engine::Engine& engine_;
};

}  // namespace Common
