/*
 * Holds the SQL that builds the store's tables and indexes, as an ordered list whose length is the
 * schema version. The primary keys of applied_reports and analytics_events make a repeated report
 * or event conflict, which lets the store skip it. The index statistics_by_place has the order in
 * which boards are read.
 */
#include "server/SqliteSchema.h"

namespace server {
namespace {

// Version 1: the tables.
constexpr const char* kTables = R"sql(
CREATE TABLE accounts (
  id INTEGER PRIMARY KEY,
  device_hash BLOB NOT NULL UNIQUE,
  display_name TEXT,
  contact_email TEXT,
  created INTEGER NOT NULL
);
CREATE TABLE sessions (
  token_hash BLOB PRIMARY KEY,
  player INTEGER NOT NULL,
  expires INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE statistics (
  statistic TEXT NOT NULL,
  month TEXT NOT NULL,
  player INTEGER NOT NULL,
  value INTEGER NOT NULL,
  reached_order INTEGER NOT NULL,
  PRIMARY KEY (statistic, month, player)
) WITHOUT ROWID;
CREATE INDEX statistics_by_place ON statistics (statistic, month, value DESC, reached_order, player);
CREATE TABLE applied_reports (
  player INTEGER NOT NULL,
  report_id TEXT NOT NULL,
  PRIMARY KEY (player, report_id)
) WITHOUT ROWID;
CREATE TABLE analytics_events (
  player INTEGER NOT NULL,
  event_id TEXT NOT NULL,
  name TEXT NOT NULL,
  time INTEGER NOT NULL,
  PRIMARY KEY (player, event_id)
) WITHOUT ROWID;
)sql";

// Version 2: a player's sessions are revoked together, expired ones deleted by their expiry.
constexpr const char* kSessionIndexes = R"sql(
CREATE INDEX sessions_by_player ON sessions (player);
CREATE INDEX sessions_by_expiry ON sessions (expires);
)sql";

}  // namespace

// The index is the version a step starts from: a file at version 1 runs only steps[1],
// kSessionIndexes.
const std::vector<const char*>& SqliteSchemaSteps() {
  static const std::vector<const char*> steps = {kTables, kSessionIndexes};
  return steps;
}

// Two steps give version 2, so appending a step raises it.
int SqliteSchemaVersion() { return static_cast<int>(SqliteSchemaSteps().size()); }

}  // namespace server
