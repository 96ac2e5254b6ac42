#!/usr/bin/env bash
# The long exactly-once run (not in CI): 10,000 games, run after run on one
# device store and one scripted service, with random kills, restarts, network
# loss and server errors; prints the figures.
#   tests/reliability/long_exactly_once.sh [BUILD_DIR] [GAMES] [SEED]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
started=$(date +%s)
CALLBREAK_EXACTLY_ONCE_GAMES=${2:-10000} CALLBREAK_EXACTLY_ONCE_SEED=${3:-1} \
  "$build/bin/exactly_once_tests" --gtest_filter='ExactlyOnceTest.*'
echo "wall time: $(( $(date +%s) - started )) s"
