#!/usr/bin/env bash
# The long full-disk sweep (not in CI): RUNS runs per game (200 unless told),
# Call Break and Call Bridge side by side, each on a small tmpfs of its own
# that is filled to a random point before each run (kill-harness full-disk:
# every stored state on an event boundary, no ended game saved, every coin won
# on the backend's board or waiting); then the figures of both. Needs root
# for the mounts, which it removes at the end.
#   tests/store/long_full_disk_sweep.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${2:-200}
work=$(mktemp -d)
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
started=$(date +%s)
pids=()
for game in callbreak callbridge; do
  games=3
  [ "$game" = callbridge ] && games=2
  mkdir -p "$work/$game/disk"
  mount -t tmpfs -o size=8m tmpfs "$work/$game/disk"
  mounts+=("$work/$game/disk")
  "$build/bin/kill-harness" full-disk --runs "$runs" --seed 5001 --work "$work/$game/work" \
    --data "$work/$game/disk/data" --filler "$work/$game/disk/filler" \
    -- "$build/bin/callbreak-sim" --game "$game" --games "$games" --seat 0=normal --seed {seed} --data-dir {dir} \
    >"$work/$game.txt" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for game in callbreak callbridge; do
  echo "$game:"
  grep -E '^(FAIL|full-disk:)' "$work/$game.txt" | head -20 | sed 's/^/  /'
done
echo "wall time: $(( $(date +%s) - started )) s"
exit $status
