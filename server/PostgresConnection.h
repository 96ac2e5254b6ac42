#pragma once
// One libpq connection of the PostgreSQL store. Statements are prepared by
// name on first use on this connection and every value travels as a bound
// parameter, never inside the SQL text. A lost connection fails the call that
// found it; the owner reconnects with Reconnect() before the next use. Not
// thread-safe: one thread uses a connection at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "server/ServerStore.h"

struct pg_conn;
struct pg_result;

namespace server {

// A statement PostgreSQL answered with an error; sqlState is its five-character code.
struct PostgresStatementError : StoreError {
  PostgresStatementError(const std::string& message, std::string state)
      : StoreError(message), sqlState(std::move(state)) {}
  std::string sqlState;
};

// A named SQL text with $1, $2, … for its values.
struct PostgresStatement {
  const char* name;
  const char* sql;
};

// The rows of a statement's answer, all as text.
class PostgresResult {
 public:
  explicit PostgresResult(pg_result* result);
  ~PostgresResult();
  PostgresResult(PostgresResult&& other) noexcept;
  PostgresResult& operator=(PostgresResult&&) = delete;
  PostgresResult(const PostgresResult&) = delete;
  PostgresResult& operator=(const PostgresResult&) = delete;

  // How many rows came back.
  int Rows() const;
  // How many rows the command inserted, updated or deleted.
  std::int64_t Affected() const;
  bool IsNull(int row, int column) const;
  std::string Text(int row, int column) const;
  // A column holding a whole number; throws StoreError when it does not.
  std::int64_t Int64(int row, int column) const;
  // The command's tag, such as "COMMIT" (or "ROLLBACK" when a failed transaction ended).
  std::string Command() const;

 private:
  pg_result* result_;
};

class PostgresConnection {
 public:
  // Connects; throws StoreError (naming the reason, never the password) when it cannot.
  explicit PostgresConnection(const std::string& url);
  ~PostgresConnection();
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  // Runs the statement with its values; throws StoreError on any failure.
  PostgresResult Run(const PostgresStatement& statement, const std::vector<std::string>& values);
  // Runs the statement and hands over its rows one at a time, so a large
  // answer is never held whole in memory.
  void Stream(const PostgresStatement& statement, const std::vector<std::string>& values,
              const std::function<void(const PostgresResult& row)>& onRow);
  // Runs fixed SQL text that carries no values (transaction control, the schema);
  // the answer is that of its last command.
  PostgresResult Execute(const char* sql);
  // Whether the connection to the server was lost.
  bool Lost() const;
  // Connects again when the connection was lost; throws StoreError when it cannot.
  void Reconnect();

 private:
  void Prepare(const PostgresStatement& statement);
  PostgresResult Check(pg_result* result, const char* what);
  std::string Reason() const;

  std::string url_;
  // Removed from every message, in case the server or libpq ever echoes it.
  std::string password_;
  pg_conn* connection_ = nullptr;
  std::set<std::string, std::less<>> prepared_;
};

// An SQL array literal ("{…}") of the texts, for a text[] parameter.
std::string PostgresTextArray(const std::vector<std::string>& texts);

}  // namespace server
