#!/usr/bin/env bash
# Fresh machine to passing tests: installs what is missing, builds, starts a
# private PostgreSQL for the backend's tests (a cluster of this run's own in a
# temporary folder, stopped and removed at the end), runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh "$@"
CALLBREAK_PG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/callbreak-postgres-XXXXXX")
export CALLBREAK_PG_DIR
trap 'scripts/postgres.sh stop; rm -rf "$CALLBREAK_PG_DIR"' EXIT
scripts/postgres.sh start
CALLBREAK_TEST_POSTGRES=$(scripts/postgres.sh url)
export CALLBREAK_TEST_POSTGRES
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
