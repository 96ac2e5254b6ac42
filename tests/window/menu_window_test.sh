#!/usr/bin/env bash
# The menu in a real window under a private Xvfb, driven by real clicks through
# the letterbox: the start screen uncovers the menu, the daily bonus is
# collected, the Call Break button opens the table selection and Play opens the
# table; there the back key and Yes lead back to the menu, whose back key asks
# to quit; No keeps the game running until it is asked to close.
# Usage: menu_window_test.sh PATH/TO/callbreak

GAME=${1:?usage: menu_window_test.sh PATH/TO/callbreak}
source "$(dirname "$0")/drive.sh"

# How many lines of the log hold the text.
count() { grep -cF -- "$1" "$LOG" || true; }

start_display
# Not the canvas's shape, so that every click goes through the letterbox.
start_game --seed 5 --window 1200x800
sleep 7  # the start screen uncovers the menu after about 6.2 s

click 0 -240  # the daily bonus's Collect
sleep 3.5     # it leaves 2 s later, in 1 s
click -330 -95  # Call Break
sleep 1.5       # the table selection comes in
click 0 -320    # Play
wait_for "$LOG" "Loading scene CallBreakGameplay" 5 || fail "the table selection's Play did not open the table"

sleep 2  # the circle uncovers the table
press Escape
wait_for "$LOG" "back dialog opened" 5 || fail "Escape did not open the table's back dialog"
sleep 1
click -200 -150  # Yes
wait_for "$LOG" "Loading scene Mainmenu" 5 || fail "Yes did not lead back to the menu"

sleep 2  # no start screen this time: the circle uncovers the menu
press Escape
for _ in $(seq 50); do [ "$(count "back dialog opened")" -ge 2 ] && break; sleep 0.1; done
[ "$(count "back dialog opened")" -ge 2 ] || fail "Escape in the menu did not open the quit dialog"
sleep 1
click 200 -150  # No
wait_for "$LOG" "back dialog closed" 5 || fail "No did not close the quit dialog"

stop_game
grep -q "window closed" "$LOG" || fail "the game did not close its window"
echo "menu window test passed"
