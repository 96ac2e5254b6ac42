#pragma once
// The SQLite store file's schema as numbered steps: step N makes version N
// from version N-1 (step 1 makes the tables of a new file). A store opening
// a file applies the steps its version lacks, in order, in one transaction;
// PRAGMA user_version holds the version reached. Steps are never changed
// once released: a change to the schema is a step of its own.

#include <vector>

namespace server {

// The steps' SQL, step 1 first.
const std::vector<const char*>& SqliteSchemaSteps();

// The version this server's steps reach.
int SqliteSchemaVersion();

}  // namespace server
