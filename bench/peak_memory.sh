#!/usr/bin/env bash
# The game's peak memory (resident set, VmHWM) over a session in a window
# under a private Xvfb: the table opens, the deal, the human's bid, a played
# card, the back dialog and the scoreboard. Target: under 150 MB.
# Usage: bench/peak_memory.sh [PATH/TO/callbreak]

GAME=${1:-"$(dirname "$0")/../build/bin/callbreak"}
source "$(dirname "$0")/../tests/window/drive.sh"

peak() { awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$GAME_PID/status"; }

start_display
start_game --game callbreak --seed 3 --window 1920x1080
echo "at the first frame: $(peak) MB"
start_deal
for _ in $(seq 60); do
  click -250 -165
  click 250 -165
  wait_for "$TRACE" '"type":"bid","deal":1,"seat":0' 1 && break
done
for _ in $(seq 12); do
  for i in $(seq 0 12); do
    click $((-660 + 110 * i - 32)) -415
    wait_for "$TRACE" '"seat":0,"card"' 0.4 && break 2
  done
done
press Escape
sleep 1.5
click 200 -150
sleep 1
click 880 380  # the scoreboard
sleep 2
echo "peak over the session: $(peak) MB (target < 150 MB)"
stop_game
