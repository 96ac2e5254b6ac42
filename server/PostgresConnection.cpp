/*
 * Runs SQL over one libpq session and turns failed results into exceptions. The constructor works
 * out the password, connects and applies the session settings; Run and Stream prepare a statement
 * when its name is new to the session, then send the values as text parameters. Check takes
 * ownership of a raw result and picks the exception type, masking the password in the message.
 * Once the session is lost, calls throw until Reconnect opens another and forgets the prepared
 * names.
 */
#include "server/PostgresConnection.h"

#include <libpq-fe.h>

#include <charconv>

namespace server {
namespace {

// Cuts every occurrence of the secret out of a message.
std::string WithoutSecret(std::string message, const std::string& secret) {
  // An empty secret would match at every position, so the loop below would never end.
  if (secret.empty()) return message;
  for (auto at = message.find(secret); at != std::string::npos; at = message.find(secret, at))
    message.replace(at, secret.size(), "***");
  return message;
}

// libpq's messages end in a line break; one line reads better in a log.
std::string OneLine(std::string message) {
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  for (char& c : message)
    if (c == '\n') c = ' ';
  return message;
}

// The password of the URL as libpq reads it; empty when it has none.
// Falls back to the raw text between "user:" and "@" when libpq cannot read
// the URL, so that even the error about a malformed URL cannot show it.
std::string PasswordOf(const std::string& url) {
  // libpq allocates both the error text and the option list, and each has its own free function.
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
  if (error) PQfreemem(error);
  std::string password;
  if (options) {
    for (PQconninfoOption* option = options; option->keyword; ++option)
      if (std::string_view(option->keyword) == "password" && option->val) password = option->val;
    PQconninfoFree(options);
    return password;
  }
  const auto scheme = url.find("://");
  const auto at = url.find('@', scheme == std::string::npos ? 0 : scheme + 3);
  if (scheme == std::string::npos || at == std::string::npos) return password;
  const auto colon = url.find(':', scheme + 3);
  if (colon != std::string::npos && colon < at) password = url.substr(colon + 1, at - colon - 1);
  return password;
}

// Every answered write must be durable whatever the server's default; the
// server's notices (such as "already exists, skipping") are not worth a line.
constexpr const char* kSessionSettings =
    "SET synchronous_commit = on; SET client_encoding = 'UTF8'; SET client_min_messages = warning";

// Returns an open connection the caller must finish, or throws. The final 1 lets libpq expand the
// URL given as dbname, and since later keywords win, dbname has to stay last for the URL to
// override the defaults.
pg_conn* Connect(const std::string& url, const std::string& password) {
  // Defaults first: values in the URL override them.
  const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {"10", "callbreak-server", url.c_str(), nullptr};
  pg_conn* connection = PQconnectdbParams(keywords, values, 1);
  if (!connection) throw StoreError("cannot connect to PostgreSQL: out of memory");
  if (PQstatus(connection) != CONNECTION_OK) {
    // The message belongs to the connection, so it is copied before PQfinish frees it.
    const std::string reason = OneLine(WithoutSecret(PQerrorMessage(connection), password));
    PQfinish(connection);
    throw StoreError("cannot connect to PostgreSQL: " + reason);
  }
  return connection;
}

}  // namespace

PostgresResult::PostgresResult(pg_result* result) : result_(result) {}

PostgresResult::~PostgresResult() {
  if (result_) PQclear(result_);
}

// The source gives up its pointer, so the result is cleared only once.
PostgresResult::PostgresResult(PostgresResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }

int PostgresResult::Rows() const { return PQntuples(result_); }

// libpq answers an empty text for commands that count no rows; parsing then fails and leaves the
// count at 0.
std::int64_t PostgresResult::Affected() const {
  const std::string_view text = PQcmdTuples(result_);
  std::int64_t count = 0;
  std::from_chars(text.data(), text.data() + text.size(), count);
  return count;
}

bool PostgresResult::IsNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }

// A null column comes back as an empty string, so callers that must tell the two apart ask IsNull
// first.
std::string PostgresResult::Text(int row, int column) const {
  return std::string(PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

std::int64_t PostgresResult::Int64(int row, int column) const {
  if (IsNull(row, column)) throw StoreError("PostgreSQL answered no value where a number belongs");
  const char* text = PQgetvalue(result_, row, column);
  const char* end = text + PQgetlength(result_, row, column);
  std::int64_t number = 0;
  const auto [stop, error] = std::from_chars(text, end, number);
  // The whole field must be consumed: "12x" stops at the x and is refused, as is a number beyond
  // 64 bits.
  if (error != std::errc() || stop != end) throw StoreError("PostgreSQL answered a malformed number");
  return number;
}

std::string PostgresResult::Command() const { return PQcmdStatus(result_); }

PostgresConnection::PostgresConnection(const std::string& url)
    : url_(url), password_(PasswordOf(url)), connection_(Connect(url_, password_)) {
  Execute(kSessionSettings);
}

PostgresConnection::~PostgresConnection() {
  if (connection_) PQfinish(connection_);
}

// Reads the state libpq last recorded without asking the server, so a broken link shows only after
// a call has run into it.
bool PostgresConnection::Lost() const { return !connection_ || PQstatus(connection_) != CONNECTION_OK; }

void PostgresConnection::Reconnect() {
  if (!Lost()) return;
  if (connection_) PQfinish(connection_);
  // Cleared before connecting, so if Connect throws, the destructor does not finish the old
  // connection a second time.
  connection_ = nullptr;
  // Prepared statements live in the server's session and ended with it.
  prepared_.clear();
  connection_ = Connect(url_, password_);
  Execute(kSessionSettings);
}

std::string PostgresConnection::Reason() const {
  return connection_ ? OneLine(WithoutSecret(PQerrorMessage(connection_), password_)) : "not connected";
}

// Owns raw from the first line, so it is cleared on the throwing paths too. A null result counts
// as a fatal error.
PostgresResult PostgresConnection::Check(pg_result* raw, const char* what) {
  PostgresResult result(raw);
  const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE) return result;
  // Tested before the statement error, so a caller catching PostgresStatementError does not take a
  // lost connection for a rejected statement.
  if (Lost()) throw StoreError(std::string("lost the connection to PostgreSQL (") + what + "): " + Reason());
  // Only the primary message and the code: the detail may quote stored values.
  const char* primary = raw ? PQresultErrorField(raw, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
  const std::string message = primary ? WithoutSecret(primary, password_) : Reason();
  throw PostgresStatementError(std::string("PostgreSQL failed (") + what + "): " + message, state ? state : "");
}

void PostgresConnection::Prepare(const PostgresStatement& statement) {
  if (prepared_.count(statement.name)) return;
  if (Lost()) throw StoreError("lost the connection to PostgreSQL: " + Reason());
  Check(PQprepare(connection_, statement.name, statement.sql, 0, nullptr), statement.name);
  // Recorded only after success, so a failed prepare is tried again on the next use.
  prepared_.emplace(statement.name);
}

namespace {

// The pointers borrow from values, which must outlive them and stay unchanged.
std::vector<const char*> Pointers(const std::vector<std::string>& values) {
  std::vector<const char*> pointers;
  pointers.reserve(values.size());
  for (const std::string& value : values) pointers.push_back(value.c_str());
  return pointers;
}

}  // namespace

PostgresResult PostgresConnection::Run(const PostgresStatement& statement, const std::vector<std::string>& values) {
  Prepare(statement);
  const std::vector<const char*> pointers = Pointers(values);
  return Check(PQexecPrepared(connection_, statement.name, static_cast<int>(values.size()), pointers.data(), nullptr,
                              nullptr, 0),
               statement.name);
}

void PostgresConnection::Stream(const PostgresStatement& statement, const std::vector<std::string>& values,
                                const std::function<void(const PostgresResult& row)>& onRow) {
  Prepare(statement);
  const std::vector<const char*> pointers = Pointers(values);
  if (!PQsendQueryPrepared(connection_, statement.name, static_cast<int>(values.size()), pointers.data(), nullptr,
                           nullptr, 0))
    Check(nullptr, statement.name);
  // Must follow the send directly, before the first result is fetched.
  PQsetSingleRowMode(connection_);
  // Every result must be taken before the connection can run anything else,
  // so a failure is kept until the answer has been read to its end.
  std::exception_ptr failure;
  // A null result marks the end of the answer. After a failure, including one thrown by onRow, the
  // remaining results are cleared without calling onRow again.
  while (pg_result* raw = PQgetResult(connection_)) {
    if (failure) {
      PQclear(raw);
      continue;
    }
    try {
      const PostgresResult result = Check(raw, statement.name);
      // The rows are followed by an empty PGRES_TUPLES_OK result, which passes Check but is no
      // row.
      if (PQresultStatus(raw) == PGRES_SINGLE_TUPLE) onRow(result);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

PostgresResult PostgresConnection::Execute(const char* sql) {
  if (Lost()) throw StoreError("lost the connection to PostgreSQL: " + Reason());
  return Check(PQexec(connection_, sql), "command");
}

// Each text is quoted, so commas, braces and the word NULL stay plain text. The texts a,b and c"d
// give {"a,b","c\"d"}; no texts give {}.
std::string PostgresTextArray(const std::vector<std::string>& texts) {
  std::string literal = "{";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) literal += ',';
    literal += '"';
    for (const char c : texts[i]) {
      if (c == '"' || c == '\\') literal += '\\';
      literal += c;
    }
    literal += '"';
  }
  literal += '}';
  return literal;
}

}  // namespace server
