#!/usr/bin/env bash
# Fresh machine to passing tests: installs what is missing, builds, starts a
# local PostgreSQL for the backend's tests (stopped again at the end when this
# run started it), runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh "$@"
scripts/postgres.sh start
trap 'scripts/postgres.sh stop' EXIT
CALLBREAK_TEST_POSTGRES=$(scripts/postgres.sh url)
export CALLBREAK_TEST_POSTGRES
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
