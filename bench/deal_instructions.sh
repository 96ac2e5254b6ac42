#!/usr/bin/env bash
# Instructions per deal of BM_Deal, counted by callgrind over the timed part of
# the benchmark loop only: the counters are zeroed when timing starts or
# resumes and written out when it pauses or finishes, so that the engine's
# setup and the untimed new-game reloads are left out. Wall times on a shared
# machine swing by 2x; the instruction count does not (within about 1 %).
# Usage: bench/deal_instructions.sh [PATH/TO/callbreak-bench] [callbreak|callbridge] [MIN_TIME]

BENCH=${1:-"$(dirname "$0")/../build-release/bin/callbreak-bench"}
GAME=${2:-callbreak}
MIN_TIME=${3:-1}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

log=$(valgrind --tool=callgrind --callgrind-out-file="$OUT/cg.out" \
  --zero-before='benchmark::State::StartKeepRunning()' --zero-before='benchmark::State::ResumeTiming()' \
  --dump-before='benchmark::State::PauseTiming()' --dump-before='benchmark::State::FinishKeepRunning()' \
  "$BENCH" --benchmark_filter="BM_Deal/$GAME\$" --benchmark_min_time="$MIN_TIME" --v=2 2>&1) || {
  echo "$log" | tail -5
  exit 1
}
# Deals: the iterations of every run the benchmark library made.
deals=$(echo "$log" | grep -o 'Running BM_Deal.* for [0-9]*' | grep -o '[0-9]*$' | awk '{s += $1} END {print s + 0}')
# Instructions: the parts written at each pause or finish (the last file, written
# at exit, holds the teardown).
instructions=$(cat "$OUT"/cg.out.* 2>/dev/null | awk '/^summary:/ {s += $2} END {print s + 0}')
if [ "$deals" -eq 0 ]; then
  echo "no deals ran" >&2
  exit 1
fi
echo "BM_Deal/$GAME: $deals deals, $instructions instructions, $((instructions / deals)) instructions per deal"
