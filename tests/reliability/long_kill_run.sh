#!/usr/bin/env bash
# The long kill run (not in CI): 2,000 SIGKILLs at random moments per game,
# Call Break and Call Bridge side by side, each on one kept data folder, with
# the same checks as the CI tests; then the figures of both.
#   tests/reliability/long_kill_run.sh [BUILD_DIR] [KILLS_PER_GAME]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
kills=${2:-2000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
harness="$build/bin/kill-harness"
sim="$build/bin/callbreak-sim"
started=$(date +%s)
"$harness" random --kills "$kills" --seed 1001 --work "$work/callbreak" \
  -- "$sim" --game callbreak --games 10 --seat 0=normal --seed {seed} --data-dir {dir} > "$work/callbreak.txt" &
breakRun=$!
"$harness" random --kills "$kills" --seed 2001 --work "$work/callbridge" \
  -- "$sim" --game callbridge --games 4 --seat 0=normal --seed {seed} --data-dir {dir} > "$work/callbridge.txt" &
bridgeRun=$!
status=0
wait "$breakRun" || status=1
wait "$bridgeRun" || status=1
for game in callbreak callbridge; do
  echo "$game:"
  grep -E '^(FAIL|random:)' "$work/$game.txt" | head -20 | sed 's/^/  /'
done
echo "wall time: $(( $(date +%s) - started )) s"
exit $status
