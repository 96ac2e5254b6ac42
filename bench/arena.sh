#!/usr/bin/env bash
# The bots against each other through the real table: GAMES whole games split
# over PROCS simulator processes (seeds 1 to PROCS), every seat's first, second
# and lower places summed, with 95 % Wilson intervals.
# Usage: bench/arena.sh callbreak|callbridge GAMES PROCS [--seat N=level ...]
#        bench/arena.sh callbreak|callbridge GAMES PROCS --rotate LEVEL OTHERS
# e.g.   bench/arena.sh callbreak 2000 4 --seat 0=hard --seat 1=normal --seat 2=normal --seat 3=normal
#        bench/arena.sh callbreak 2000 4 --rotate expert hard
# --rotate plays LEVEL in each of the four seats in turn, a quarter of the games
# each (seat 0 is the player's, played by taps at that level), the other three
# at OTHERS, and sums the places of LEVEL's seat over the four: the lines
# "seat N" then give LEVEL in seat N and the sum over all four.
# With ARENA=core the games are played on the rules core alone
# (callbreak-core-arena, whose own --rotate moves the lineup round the table
# every game, and which takes the bots' budgets).
set -euo pipefail
BIN=${BIN:-"$(dirname "$0")/../build-release/bin"}
SIM=${SIM:-"$BIN/callbreak-sim"}
ARENA=${ARENA:-table}
game=$1 games=$2 procs=$3
shift 3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
SECONDS=0
# Runs GAMES games of the lineup over PROCS processes into files PREFIX.P.out.
play() {  # PREFIX GAMES PROCS SEED-BASE ARGS...
  local prefix=$1 n=$2 k=$3 base=$4
  shift 4
  for ((p = 1; p <= k; ++p)); do
    local share=$((n / k + (p <= n % k ? 1 : 0)))
    [ "$share" -gt 0 ] || continue
    if [ "$ARENA" = core ]; then
      "$BIN/callbreak-core-arena" "$game" "$share" --seed $((base + p)) "$@" > "$prefix.$p.out" &
    else
      "$SIM" --game "$game" --games "$share" --seed $((base + p)) --offline on "$@" > "$prefix.$p.out" &
    fi
  done
}
# The Wilson interval of a share, as the simulator prints it.
share='function share(k, n,   p, z, c, h) {
    p = k / n; z = 1.96
    c = (p + z * z / (2 * n)) / (1 + z * z / n)
    h = z * sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    return sprintf("%5.1f%% [%4.1f, %4.1f]", 100 * p, 100 * (c - h), 100 * (c + h))
  }'
if [ "$ARENA" != core ] && [ "${1:-}" = --rotate ]; then
  level=$2 others=$3
  # A process per seat at a time, as many at once as asked.
  per=$(( procs / 4 > 0 ? procs / 4 : 1 ))
  for s in 0 1 2 3; do
    seats=()
    for k in 0 1 2 3; do seats+=(--seat "$k=$([ "$k" = "$s" ] && echo "$level" || echo "$others")"); done
    play "$dir/seat$s" $((games / 4)) "$per" $((s * 1000)) "${seats[@]}"
    [ $(( (s + 1) * per )) -lt "$procs" ] || wait
  done
  wait
  for s in 0 1 2 3; do cat "$dir"/seat$s.*.out | sed "s/^/run $s /"; done | awk -v elapsed="$SECONDS" -v game="$game" \
    -v level="$level" -v others="$others" "$share"'
    /^run [0-3] seat [0-3] \(/ && $2 == $4 {
      seat = $2; first[seat] += $7; second[seat] += $12; lower[seat] += $17
    }
    /^run [0-3] games: / { sub(",", "", $4); n[$2] += $4 }
    END {
      printf "%s, %s in every seat against three %s, %d games, %.0f s\n", game, level, others, n[0] + n[1] + n[2] + n[3], elapsed
      for (s = 0; s < 4; ++s) {
        printf "seat %d %-10s first %s  second %s  lower %s\n", s, level, share(first[s], n[s]), share(second[s], n[s]),
               share(lower[s], n[s])
        F += first[s]; S += second[s]; L += lower[s]; N += n[s]
      }
      printf "all    %-10s first %s  second %s  lower %s\n", level, share(F, N), share(S, N), share(L, N)
    }'
  exit 0
fi
play "$dir/run" "$games" "$procs" 0 "$@"
wait
# Lines "seat 0 (hard): first 1043 (...), second 512 (...), lower 445 (...)".
cat "$dir"/*.out | awk -v elapsed="$SECONDS" -v game="$game" "$share"'
  /^seat [0-3] \(/ {
    seat = $2; name[seat] = $3; gsub(/[():]/, "", name[seat])
    first[seat] += $5; second[seat] += $10; lower[seat] += $15
  }
  /^games: / { sub(",", "", $2); total += $2 }
  END {
    printf "%s, %d games, %.0f s\n", game, total, elapsed
    for (s = 0; s < 4; ++s)
      printf "seat %d %-10s first %s  second %s  lower %s\n", s, name[s], share(first[s], total),
             share(second[s], total), share(lower[s], total)
  }'
