#pragma once
// Plain HTTP requests to a running server, apart from the game's own client:
// what another player's phone, an operator's tool or an attacker would send.
// Used to make other accounts, to read the boards as the server holds them,
// and to send requests the game never would.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace e2e {

// One answer: the status (0 when nothing came back) and the body.
struct RawAnswer {
  int status = 0;
  std::string body;
  // The body as JSON; null when it is not JSON.
  nlohmann::json Json() const;
};

// An account logged in by device.
struct RawAccount {
  std::string token;
  std::string playerId;
  bool created = false;
};

class RawApi {
 public:
  // Requests go to 127.0.0.1:port.
  explicit RawApi(int port) : port_(port) {}

  // Sends a request; token empty means no Authorization header.
  RawAnswer Send(const std::string& method, const std::string& path, const std::string& token = {},
                 const std::string& body = {}) const;
  // Logs in by device (creating the account); fails the test when refused.
  RawAccount Login(const std::string& deviceId) const;
  // Sets the display name; the status.
  int SetName(const RawAccount& account, const std::string& name) const;
  // Sets the contact address; the status.
  int SetEmail(const RawAccount& account, const std::string& email) const;
  // Adds won coins to a statistic under a report id; the status.
  int Report(const RawAccount& account, const std::string& statistic, std::int64_t amount,
             const std::string& reportId) const;
  // The board's answer (first 100 places); fails the test when not 200.
  nlohmann::json Board(const RawAccount& reader, const std::string& statistic = "BronzeOne") const;
  // Each player's value on the board, by player id.
  std::map<std::string, std::int64_t> Values(const RawAccount& reader, const std::string& statistic = "BronzeOne") const;
  // The sum of every value on the board.
  std::int64_t Total(const RawAccount& reader, const std::string& statistic = "BronzeOne") const;

 private:
  int port_;
};

}  // namespace e2e
