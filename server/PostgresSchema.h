#pragma once
// The PostgreSQL store's schema as numbered steps: step N makes version N
// from version N-1 (step 1 makes the tables of a new database). The table
// callbreak_schema holds the version reached; a database made before it
// existed, with the tables of step 1, is version 1. The steps a database
// lacks are applied in order, in one transaction under an advisory lock, so
// that processes starting at once apply each step once. Steps are never
// changed once released: a change to the schema is a step of its own.

#include <string>
#include <vector>

namespace server {

class PostgresConnection;

// The steps' SQL, step 1 first.
const std::vector<const char*>& PostgresSchemaSteps();

// The version this server's steps reach.
int PostgresSchemaVersion();

// Brings the connection's database (its search path's first schema) to the
// version given, or to the newest when it is -1; returns the version it had.
// Throws StoreError, changing nothing, for a database of a newer version.
int MigratePostgresSchema(PostgresConnection& connection, int version = -1);

}  // namespace server
