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
human_bids
play_from_hand '"seat":0,"card"' || fail "no click on the hand played a card"
press Escape
sleep 1.5
click 200 -150
sleep 1
click 880 380  # the scoreboard
sleep 2
echo "peak over the session: $(peak) MB (target < 150 MB)"
stop_game
