#!/usr/bin/env bash
# The bots against each other through the real table: GAMES whole games split
# over PROCS simulator processes (seeds 1 to PROCS), every seat's first, second
# and lower places summed, with 95 % Wilson intervals.
# Usage: bench/arena.sh callbreak|callbridge GAMES PROCS [--seat N=level ...]
# e.g.   bench/arena.sh callbreak 2000 14 --seat 0=hard --seat 1=normal --seat 2=normal --seat 3=normal
# With ARENA=core the games are played on the rules core alone
# (callbreak-core-arena, which also takes --rotate and the bots' budgets).
set -euo pipefail
BIN=${BIN:-"$(dirname "$0")/../build-release/bin"}
SIM=${SIM:-"$BIN/callbreak-sim"}
ARENA=${ARENA:-table}
game=$1 games=$2 procs=$3
shift 3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
SECONDS=0
for ((p = 1; p <= procs; ++p)); do
  share=$((games / procs + (p <= games % procs ? 1 : 0)))
  [ "$share" -gt 0 ] || continue
  if [ "$ARENA" = core ]; then
    "$BIN/callbreak-core-arena" "$game" "$share" --seed "$p" "$@" > "$dir/$p.out" &
  else
    "$SIM" --game "$game" --games "$share" --seed "$p" --offline on "$@" > "$dir/$p.out" &
  fi
done
wait
elapsed=$SECONDS
# Lines "seat 0 (hard): first 1043 (...), second 512 (...), lower 445 (...)".
cat "$dir"/*.out | awk -v elapsed="$elapsed" -v game="$game" '
  /^seat [0-3] \(/ {
    seat = $2; name[seat] = $3; gsub(/[():]/, "", name[seat])
    first[seat] += $5; second[seat] += $10; lower[seat] += $15
  }
  /^games: / { sub(",", "", $2); total += $2 }
  function share(k, n,   p, z, c, h) {
    p = k / n; z = 1.96
    c = (p + z * z / (2 * n)) / (1 + z * z / n)
    h = z * sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    return sprintf("%5.1f%% [%4.1f, %4.1f]", 100 * p, 100 * (c - h), 100 * (c + h))
  }
  END {
    printf "%s, %d games, %.0f s\n", game, total, elapsed
    for (s = 0; s < 4; ++s)
      printf "seat %d %-10s first %s  second %s  lower %s\n", s, name[s], share(first[s], total),
             share(second[s], total), share(lower[s], total)
  }'
