#!/usr/bin/env bash
# CPU use of the game while it waits for a tap, measured over 10 s each in a
# window under a private Xvfb: the main menu once the start screen has gone
# (the daily bonus offered), and the table while the bid panel is up and the
# human's seat glows. Target: under 2 % of one core.
# Usage: bench/idle_cpu.sh [PATH/TO/callbreak] [SECONDS]

GAME=${1:-"$(dirname "$0")/../build/bin/callbreak"}
MEASURE=${2:-10}
source "$(dirname "$0")/../tests/window/drive.sh"

# Prints the CPU used over MEASURE seconds from now.
measure() {
  local start end
  start=$(cpu_seconds)
  sleep "$MEASURE"
  end=$(cpu_seconds)
  awk -v a="$start" -v b="$end" -v s="$MEASURE" -v what="$1" 'BEGIN {
    printf "CPU while %s: %.2f s over %d s = %.2f %% of one core (target < 2 %%)\n", what, b - a, s, (b - a) / s * 100 }'
}

start_display
start_game --seed 3 --window 1280x720
sleep 8  # the start screen uncovers the menu after about 6.2 s
measure "the main menu waits for a tap"
stop_game

rm -rf "$WORK/data"
start_game --game callbreak --seed 3 --window 1280x720
start_deal
dealer=$(grep -o '"dealer":[0-9]' "$TRACE" | head -n 1 | cut -d: -f2)
before=$(( (3 - dealer) % 4 ))
for _ in $(seq 600); do
  [ "$(grep -c '"type":"bid"' "$TRACE")" -ge "$before" ] && break
  sleep 0.1
done
sleep 3  # the bid panel slides in; then nothing moves but the glow
measure "the table waits for a tap"
grep -q '"type":"bid","deal":1,"seat":0' "$TRACE" && fail "the human's bid was made without a tap"
stop_game
