#!/usr/bin/env bash
# The menu in a real window under a private Xvfb, driven by real clicks through
# the letterbox: the start screen uncovers the menu, the daily bonus is
# collected, the Call Break button opens the table selection and Play opens the
# table; there the back key and Yes lead back to the menu, whose back key asks
# to quit; No keeps the game running. Resized to a long phone's shape and then
# a tablet's, the canvas takes each and the settings button and panel keep to
# the right edge (a click there reaches them); then the game is asked to close.
# Usage: menu_window_test.sh PATH/TO/callbreak

GAME=${1:?usage: menu_window_test.sh PATH/TO/callbreak}
source "$(dirname "$0")/drive.sh"

# How many lines of the log hold the text.
count() { grep -cF -- "$1" "$LOG" || true; }

start_display
# Not the canvas's shape, so that every click goes through the letterbox.
start_game --seed 5 --window 1200x800
wait_for "$LOG" "start screen done" 30 || fail "the start screen did not end"

sleep 1.2  # the circle uncovers the menu
click_until 0 -240 "daily bonus collected" || fail "the daily bonus's Collect did not answer"
click_until -330 -95 "table selection opened for Call Break" || fail "the Call Break button did not open the table selection"
sleep 1.5  # the table selection comes in
click_until 0 -320 "Loading scene CallBreakGameplay" || fail "the table selection's Play did not open the table"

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

# A long phone's shape (915x412, doubled): the canvas widens, the settings keep to its right.
sleep 1
resize_window 1830 824
wait_for "$LOG" "the canvas 2399x1080 units" 5 || fail "the canvas did not take the window's new shape"
click_at top-right -105 -75  # the settings button
sleep 1.4
# shellcheck disable=SC2046
click_until $(edge_point right -479 -95) "settings: bots' level hard" || fail "after the resize the Hard button did not answer"
# A tablet's 4:3 with the panel open: it follows the right edge, the canvas grows taller.
resize_window 1024 768
wait_for "$LOG" "the canvas 1920x1440 units" 5 || fail "the canvas did not take the tablet's shape"
sleep 0.5
# shellcheck disable=SC2046
click_until $(edge_point right -717 -95) "settings: bots' level easy" || fail "on the tablet's shape the Easy button did not answer"

stop_game
grep -q "window closed" "$LOG" || fail "the game did not close its window"
echo "menu window test passed"
