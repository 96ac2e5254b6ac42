#!/usr/bin/env bash
# The same story before and after a change: builds the simulator of a commit
# (the one before the change, HEAD by default) beside the working tree's, plays
# the same seeds on both, and compares the traces byte for byte: both games,
# the bots at every level (and seat 0 at one), offline and with the built-in
# backend. Prints a line per run and fails on the first difference it reports.
# Usage: bench/compare_traces.sh [REV] [GAMES]   (GAMES for the Easy and Normal runs; a fifth for Hard and Expert)
# LEVELS="easy normal" compares only those levels (a build from before a level
# existed, or before a change meant to alter a level's play, has no trace to match).
set -euo pipefail
cd "$(dirname "$0")/.."
rev=${1:-HEAD} games=${2:-200} levels=${LEVELS:-easy normal hard expert}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
mkdir -p "$work/src"
git archive "$rev" | tar -x -C "$work/src"
cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$work/build" --target callbreak-sim > /dev/null
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build-release --target callbreak-sim > /dev/null
before="$work/build/bin/callbreak-sim" after=build-release/bin/callbreak-sim
status=0
run() {  # NAME GAMES ARGS...
  local name=$1 n=$2
  shift 2
  "$before" --games "$n" --trace "$work/before.jsonl" "$@" > /dev/null
  "$after" --games "$n" --trace "$work/after.jsonl" "$@" > /dev/null
  if cmp -s "$work/before.jsonl" "$work/after.jsonl"; then
    printf '%-52s %6d lines, the same\n' "$name" "$(wc -l < "$work/after.jsonl")"
  else
    printf '%-52s DIFFERENT: %s\n' "$name" "$(cmp "$work/before.jsonl" "$work/after.jsonl" | head -1)"
    status=1
  fi
}
for game in callbreak callbridge; do
  for backend in "--offline on" "--offline off"; do
    for level in $levels; do
      n=$games
      [ "$level" = hard ] || [ "$level" = expert ] && n=$((games / 5))
      # A fresh data folder each time: the built-in backend's file starts empty on both sides.
      run "$game ${backend#--} bots $level" "$n" --game "$game" --seed 11 $backend \
        --seat 1="$level" --seat 2="$level" --seat 3="$level"
    done
    [[ " $levels " == *" expert "* ]] || continue
    run "$game ${backend#--} seat 0 expert, bots hard" $((games / 5)) --game "$game" --seed 12 $backend \
      --seat 0=expert --seat 1=hard --seat 2=hard --seat 3=hard
  done
done
exit $status
