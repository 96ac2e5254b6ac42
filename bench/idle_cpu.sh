#!/usr/bin/env bash
# CPU use of the game while the table waits for the human's tap (the bid panel
# is up, the human's seat glows), measured over 10 s in a window under a
# private Xvfb. Target: under 2 % of one core.
# Usage: bench/idle_cpu.sh [PATH/TO/callbreak] [SECONDS]

GAME=${1:-"$(dirname "$0")/../build/bin/callbreak"}
MEASURE=${2:-10}
source "$(dirname "$0")/../tests/window/drive.sh"

start_display
start_game --game callbreak --seed 3 --window 1280x720
start_deal
# The bots after the dealer bid before the human does.
dealer=$(grep -o '"dealer":[0-9]' "$TRACE" | head -n 1 | cut -d: -f2)
before=$(( (3 - dealer) % 4 ))
for _ in $(seq 600); do
  [ "$(grep -c '"type":"bid"' "$TRACE")" -ge "$before" ] && break
  sleep 0.1
done
sleep 3  # the bid panel slides in; then nothing moves but the glow
start=$(cpu_seconds)
sleep "$MEASURE"
end=$(cpu_seconds)
grep -q '"type":"bid","deal":1,"seat":0' "$TRACE" && fail "the human's bid was made without a tap"
awk -v a="$start" -v b="$end" -v s="$MEASURE" 'BEGIN {
  printf "CPU while waiting for a tap: %.2f s over %d s = %.2f %% of one core (target < 2 %%)\n", b - a, s, (b - a) / s * 100 }'
stop_game
