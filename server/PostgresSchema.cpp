#include "server/PostgresSchema.h"

#include "server/PostgresConnection.h"

namespace server {
namespace {

// Version 1: the tables.
constexpr const char* kTables = R"sql(
CREATE SEQUENCE statistic_reached_order;
CREATE TABLE accounts (
  id bigserial PRIMARY KEY,
  device_hash bytea NOT NULL UNIQUE,
  display_name text,
  contact_email text);
CREATE TABLE sessions (
  token_hash bytea PRIMARY KEY,
  player bigint NOT NULL,
  expires bigint NOT NULL);
CREATE TABLE statistics (
  statistic text NOT NULL,
  month text NOT NULL,
  player bigint NOT NULL,
  value bigint NOT NULL,
  reached_order bigint NOT NULL,
  changed_xid xid8 NOT NULL DEFAULT pg_current_xact_id(),
  PRIMARY KEY (statistic, month, player));
CREATE INDEX statistics_board ON statistics (statistic, month, value DESC, reached_order, player);
CREATE INDEX statistics_changes ON statistics (changed_xid);
CREATE TABLE applied_reports (
  player bigint NOT NULL,
  report_id text NOT NULL,
  PRIMARY KEY (player, report_id));
CREATE TABLE analytics_events (
  player bigint NOT NULL,
  event_id text NOT NULL,
  name text NOT NULL,
  time_ms bigint NOT NULL,
  PRIMARY KEY (player, event_id));
)sql";

// Version 2: sessions revoked by player and deleted by expiry; the request
// limits every process counts in (see PostgresRequestLimits): a subject's
// admissions per slot of its window, newest last, the count allowed and what
// the last ask was granted.
constexpr const char* kSessionsAndLimits = R"sql(
CREATE INDEX sessions_by_player ON sessions (player);
CREATE INDEX sessions_by_expiry ON sessions (expires);
CREATE TABLE request_limits (
  subject text NOT NULL,
  kind smallint NOT NULL,
  slot_ms bigint NOT NULL,
  newest_slot bigint NOT NULL,
  counts integer[] NOT NULL,
  allowed integer NOT NULL,
  granted integer NOT NULL,
  updated_ms bigint NOT NULL,
  PRIMARY KEY (subject, kind));
CREATE INDEX request_limits_by_age ON request_limits (updated_ms);
)sql";

// Taken for the length of the migration's transaction.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7310238411)";

constexpr PostgresStatement kVersion{"schema_version", "SELECT version FROM callbreak_schema"};
constexpr PostgresStatement kTablesMade{"tables_made", "SELECT to_regclass('accounts') IS NOT NULL"};
constexpr PostgresStatement kSetVersion{"set_schema_version", "UPDATE callbreak_schema SET version = $1"};
constexpr PostgresStatement kFirstVersion{"first_schema_version", "INSERT INTO callbreak_schema (version) VALUES ($1)"};

}  // namespace

const std::vector<const char*>& PostgresSchemaSteps() {
  static const std::vector<const char*> steps = {kTables, kSessionsAndLimits};
  return steps;
}

int PostgresSchemaVersion() { return static_cast<int>(PostgresSchemaSteps().size()); }

int MigratePostgresSchema(PostgresConnection& connection, int version) {
  const int target = version < 0 ? PostgresSchemaVersion() : version;
  connection.Execute("BEGIN");
  try {
    connection.Execute(kMigrationLock);
    connection.Execute("CREATE TABLE IF NOT EXISTS callbreak_schema (version integer NOT NULL)");
    const PostgresResult found = connection.Run(kVersion, {});
    int had = 0;
    if (found.Rows() == 1) {
      had = static_cast<int>(found.Int64(0, 0));
    } else {
      // Made before its version was kept: the tables of the first step, if any.
      had = connection.Run(kTablesMade, {}).Text(0, 0) == "t" ? 1 : 0;
      connection.Run(kFirstVersion, {std::to_string(had)});
    }
    if (had > PostgresSchemaVersion())
      throw StoreError("the database has schema version " + std::to_string(had) + ", newer than this server's " +
                       std::to_string(PostgresSchemaVersion()) + ": serve it with a newer server");
    const std::vector<const char*>& steps = PostgresSchemaSteps();
    for (int step = had; step < target; ++step) connection.Execute(steps[static_cast<std::size_t>(step)]);
    if (target > had) connection.Run(kSetVersion, {std::to_string(target)});
    connection.Execute("COMMIT");
    return had;
  } catch (...) {
    try {
      if (!connection.Lost()) connection.Execute("ROLLBACK");
    } catch (const StoreError&) {
      // The migration fails with its first error; the connection is reset on its next use.
    }
    throw;
  }
}

}  // namespace server
