#include "server/StoreFactory.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "server/PostgresServerStore.h"
#include "server/SqliteServerStore.h"

namespace server {
namespace {

constexpr std::string_view kSqlitePrefix = "sqlite:";

bool StartsWith(const std::string& text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The server's own settings of a PostgreSQL store, given in its URL's query.
struct PostgresSettings {
  // The URL without them, as libpq reads it (libpq refuses a parameter it does not know).
  std::string url;
  int readConnections = PostgresServerStore::kDefaultReadConnections;
  int writeLanes = PostgresServerStore::kDefaultWriteLanes;
};

// Takes "pool=N" (read connections, 1 to 256) and "write_lanes=N" (1 to 16)
// out of the URL's query; nullopt with the reason for a bad value.
std::optional<PostgresSettings> ReadPostgresSettings(const std::string& store, std::string& error) {
  PostgresSettings settings;
  const auto mark = store.find('?');
  settings.url = store.substr(0, mark);
  if (mark == std::string::npos) return settings;
  std::string kept;
  std::size_t from = mark + 1;
  while (from <= store.size()) {
    const auto end = std::min(store.find('&', from), store.size());
    const std::string parameter = store.substr(from, end - from);
    from = end + 1;
    const auto equals = parameter.find('=');
    const std::string name = parameter.substr(0, equals);
    int* target = name == "pool" ? &settings.readConnections : name == "write_lanes" ? &settings.writeLanes : nullptr;
    if (!target) {
      if (!parameter.empty()) kept += (kept.empty() ? "" : "&") + parameter;
      continue;
    }
    const int most = target == &settings.readConnections ? 256 : 16;
    const char* first = parameter.data() + (equals == std::string::npos ? parameter.size() : equals + 1);
    const char* last = parameter.data() + parameter.size();
    const auto [stop, failure] = std::from_chars(first, last, *target);
    if (failure != std::errc() || stop != last || first == last || *target < 1 || *target > most) {
      error = "the store's " + name + " must be a whole number from 1 to " + std::to_string(most);
      return std::nullopt;
    }
  }
  if (!kept.empty()) settings.url += "?" + kept;
  return settings;
}

}  // namespace

std::unique_ptr<ServerStore> OpenServerStore(const std::string& store, std::string& error, StoreLog log) {
  try {
    if (StartsWith(store, kSqlitePrefix)) {
      const std::string path = store.substr(kSqlitePrefix.size());
      if (path.empty()) {
        error = "the sqlite: store needs a file path";
        return nullptr;
      }
      return std::make_unique<SqliteServerStore>(path, std::move(log));
    }
    if (StartsWith(store, "postgresql://") || StartsWith(store, "postgres://")) {
      const std::optional<PostgresSettings> settings = ReadPostgresSettings(store, error);
      if (!settings) return nullptr;
      return std::make_unique<PostgresServerStore>(settings->url, settings->readConnections, settings->writeLanes);
    }
  } catch (const std::exception& failure) {
    error = failure.what();
    return nullptr;
  }
  error = "unknown store: give sqlite:PATH or postgresql://USER:PASSWORD@HOST/DATABASE";
  return nullptr;
}

std::optional<std::int64_t> RevokePlayerSessions(const std::string& store, std::int64_t playerId, std::string& error) {
  try {
    if (StartsWith(store, kSqlitePrefix) && store.size() > kSqlitePrefix.size())
      return SqliteServerStore::RevokeSessionsOf(store.substr(kSqlitePrefix.size()), playerId);
    if (StartsWith(store, "postgresql://") || StartsWith(store, "postgres://")) {
      const std::optional<PostgresSettings> settings = ReadPostgresSettings(store, error);
      if (!settings) return std::nullopt;
      return PostgresServerStore::RevokeSessionsOf(settings->url, playerId);
    }
  } catch (const std::exception& failure) {
    error = failure.what();
    return std::nullopt;
  }
  error = "unknown store: give sqlite:PATH or postgresql://USER:PASSWORD@HOST/DATABASE";
  return std::nullopt;
}

}  // namespace server
