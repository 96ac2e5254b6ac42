#!/usr/bin/env bash
# The time from the game's start to its first frame on screen, as the game
# logs it, over several starts in a window under a private Xvfb (fresh data
# folder each time): the main menu (the first scene of a plain start), then a
# table opened from the command line. Target: under 300 ms.
# Usage: bench/first_frame.sh [PATH/TO/callbreak] [RUNS]

GAME=${1:-"$(dirname "$0")/../build/bin/callbreak"}
RUNS=${2:-7}
source "$(dirname "$0")/../tests/window/drive.sh"

# Prints the median, fastest and slowest first frame over RUNS starts with the arguments.
measure() {
  local what=$1
  shift
  local times=()
  for _ in $(seq "$RUNS"); do
    rm -rf "$WORK/data"
    start_game --window 1280x720 "$@"
    times+=("$(grep -o 'first frame shown [0-9]* ms' "$LOG" | head -n 1 | awk '{print $4}')")
    stop_game
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v runs="$RUNS" -v what="$what" '
    { t[NR] = $1 } END {
      printf "first frame of the %s after start: median %d ms, fastest %d ms, slowest %d ms over %d starts (target < 300 ms)\n",
             what, t[int((NR + 1) / 2)], t[1], t[NR], runs }'
}

start_display
measure "main menu"
measure "table" --game callbreak
