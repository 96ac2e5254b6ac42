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
// limits every process counts in (see PostgresRequestLimits).
constexpr const char* kSessionsAndLimits = R"sql(
CREATE INDEX sessions_by_player ON sessions (player);
CREATE INDEX sessions_by_expiry ON sessions (expires);
CREATE TABLE request_limits (
  subject text NOT NULL,
  kind smallint NOT NULL,
  slot_ms bigint NOT NULL,
  newest_slot bigint NOT NULL,
  counts integer[] NOT NULL,
  updated_ms bigint NOT NULL,
  PRIMARY KEY (subject, kind));
CREATE INDEX request_limits_by_age ON request_limits (updated_ms);
CREATE FUNCTION callbreak_admit(subjects text[], kinds smallint[], allowed integer[], windows_ms bigint[],
                                now_ms bigint, slots integer)
RETURNS TABLE (job integer, wait_ms bigint) LANGUAGE plpgsql AS $$
DECLARE
  i integer;
  width bigint;
  slot bigint;
  kept request_limits%ROWTYPE;
  slot_counts integer[];
  shift bigint;
  total integer;
  gone integer;
  leaving integer;
BEGIN
  FOR i IN 1 .. coalesce(cardinality(subjects), 0) LOOP
    width := greatest(1, (windows_ms[i] + slots - 1) / slots);
    slot := now_ms / width;
    SELECT * INTO kept FROM request_limits r WHERE r.subject = subjects[i] AND r.kind = kinds[i] FOR UPDATE;
    IF NOT FOUND THEN
      -- A first request: the row is made, or waited for when another process makes it, then locked.
      INSERT INTO request_limits (subject, kind, slot_ms, newest_slot, counts, updated_ms)
        VALUES (subjects[i], kinds[i], width, slot, array_fill(0, ARRAY[slots + 1]), now_ms) ON CONFLICT DO NOTHING;
      SELECT * INTO kept FROM request_limits r WHERE r.subject = subjects[i] AND r.kind = kinds[i] FOR UPDATE;
    END IF;
    IF kept.slot_ms <> width OR slot - kept.newest_slot > slots THEN
      slot_counts := array_fill(0, ARRAY[slots + 1]);
    ELSIF slot > kept.newest_slot THEN
      shift := slot - kept.newest_slot;
      slot_counts := kept.counts[shift + 1 : slots + 1] || array_fill(0, ARRAY[shift::integer]);
    ELSE
      -- The same slot, or a clock that went back: counted in the newest slot.
      slot_counts := kept.counts;
      slot := kept.newest_slot;
    END IF;
    SELECT sum(c) INTO total FROM unnest(slot_counts) AS c;
    IF total < allowed[i] THEN
      slot_counts[slots + 1] := slot_counts[slots + 1] + 1;
      UPDATE request_limits r SET slot_ms = width, newest_slot = slot, counts = slot_counts, updated_ms = now_ms
        WHERE r.subject = subjects[i] AND r.kind = kinds[i];
    ELSE
      -- The wait: until enough of the oldest slots have left the window.
      gone := 0;
      leaving := slots + 1;
      FOR j IN 1 .. slots + 1 LOOP
        gone := gone + slot_counts[j];
        IF total - gone < allowed[i] THEN
          leaving := j;
          EXIT;
        END IF;
      END LOOP;
      job := i;
      wait_ms := (slot + leaving) * width - now_ms;
      RETURN NEXT;
    END IF;
  END LOOP;
END;
$$;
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
