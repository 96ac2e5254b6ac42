#!/usr/bin/env bash
# The game in a real window under a private Xvfb, driven by real pointer and
# key events: the table opens; the entry panel's Play button, the bid panel's
# Hint and Bid, and then a playable card of the human's hand are clicked, and
# the card's play lands in the trace; Escape opens the back dialog and a click
# on No closes it (both in the log); the game quits cleanly when asked.
# Usage: window_test.sh PATH/TO/callbreak

GAME=${1:?usage: window_test.sh PATH/TO/callbreak}
source "$(dirname "$0")/drive.sh"

start_display
# Not the canvas's shape, so that every click goes through the letterbox.
start_game --game callbreak --seed 3 --window 1200x800

# The entry panel's Play button, once the table has been uncovered.
start_deal

# Hint, then Bid, until the human's bid is in.
human_bids

# A click on a playable card of the hand plays it.
play_from_hand '"type":"play","deal":1,"trick":1,"seat":0' || fail "no click on the hand played a card"
wait_for "$TRACE" '"seat":0,"card"' 1 || fail "the human's card did not land"
echo "played: $(grep '"seat":0,"card"' "$TRACE" | head -n 1)"

# The back key opens the dialog; No closes it.
press Escape
wait_for "$LOG" "back dialog opened" 5 || fail "Escape did not open the back dialog"
sleep 1  # the dialog slides in
click 200 -150
wait_for "$LOG" "back dialog closed" 5 || fail "clicking No did not close the back dialog"

stop_game
grep -q "window closed" "$LOG" || fail "the game did not close its window"
echo "window test passed"
