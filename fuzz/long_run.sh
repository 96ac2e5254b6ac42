#!/usr/bin/env bash
# The longer fuzz run: a million inputs for each target (FUZZ_RUNS to change
# it), after the corpus grown by earlier runs in build-fuzz/corpus/. Prints the
# inputs run, the time and the crashes of each target; fails on any crash.
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_RUNS=${FUZZ_RUNS:-1000000} exec fuzz/build_and_run.sh "$@"
