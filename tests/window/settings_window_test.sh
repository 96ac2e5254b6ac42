#!/usr/bin/env bash
# The settings' bots' level and game speed in a real window under a private
# Xvfb, chosen by real clicks through the letterbox: Expert and 2x are stored,
# the Call Break table then runs at twice the speed and plays on with bots that
# think a slice per frame (the window's frames follow the real clock while the
# table's clock runs faster), the menu
# goes back to its own pace, and the next start of the game keeps the choices.
# Usage: settings_window_test.sh PATH/TO/callbreak

GAME=${1:?usage: settings_window_test.sh PATH/TO/callbreak}
source "$(dirname "$0")/drive.sh"

start_display
start_game --seed 5 --window 1200x800
wait_for "$LOG" "start screen done" 30 || fail "the start screen did not end"
sleep 1.2  # the circle uncovers the menu
click_until 0 -240 "daily bonus collected" || fail "the daily bonus's Collect did not answer"
sleep 3.5  # the bonus panel leaves
click_at top-right -105 -75  # the settings button
sleep 1.4      # the panel slides in
# The panel rests with its centre 545 in from the right edge: the rows' buttons lie around it.
# shellcheck disable=SC2046
click_until $(edge_point right -347 -95) "settings: bots' level expert" || fail "the Expert button did not answer"
# shellcheck disable=SC2046
click_until $(edge_point right -479 -270) "settings: game speed 2" || fail "the 2x button did not answer"
click_at right -305 320  # close
sleep 0.8
click_until -330 -95 "table selection opened for Call Break" || fail "the Call Break button did not open the table selection"
sleep 1.5
click_until 0 -320 "Loading scene CallBreakGameplay" || fail "the table selection's Play did not open the table"
wait_for "$LOG" "table: game speed 2" 5 || fail "the table did not take the game speed"
sleep 1.5
start_deal
human_bids
play_from_hand '"type":"play","deal":1' || fail "no card was played at twice the speed"

press Escape
wait_for "$LOG" "back dialog opened" 5 || fail "Escape did not open the table's back dialog"
sleep 0.6
click -200 -150  # Yes
wait_for "$LOG" "Loading scene Mainmenu" 5 || fail "Yes did not lead back to the menu"
stop_game

# The same data folder: the choices hold on the next start (whose log is a new one).
mv "$LOG" "$WORK/first-log.txt"
start_game --seed 6 --game callbreak
wait_for "$LOG" "table: game speed 2" 10 || fail "the stored game speed did not reach the next start's table"
stop_game
grep -q "BotLevelKey does not hold\|GameSpeedKey does not hold" "$LOG" && fail "a stored choice was not read back"
echo "settings window test passed"
