#!/usr/bin/env bash
# Fresh machine to passing tests: installs what is missing, builds, starts a
# private PostgreSQL for the backend's tests (a cluster of this run's own in a
# temporary folder, stopped and removed at the end), runs every test.
# Environment: JOBS, the parallel compile jobs and tests (default: the cores, at
# most 8); BUILD_DIR, the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
cores=$(nproc)
JOBS=${JOBS:-$((cores < 8 ? cores : 8))}
export JOBS
scripts/install-deps.sh
scripts/build.sh "$@"
CALLBREAK_PG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/callbreak-postgres-XXXXXX")
export CALLBREAK_PG_DIR
trap 'scripts/postgres.sh stop; rm -rf "$CALLBREAK_PG_DIR"' EXIT
scripts/postgres.sh start
CALLBREAK_TEST_POSTGRES=$(scripts/postgres.sh url)
export CALLBREAK_TEST_POSTGRES
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$JOBS"
