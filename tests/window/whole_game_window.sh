#!/usr/bin/env bash
# One whole game played as a new player would, in a real window with real
# clicks: a fresh data folder, the start screen, the daily bonus, the table
# selection of the game, the first table, then every deal (the bid with Hint
# and Bid, the cards clicked from the hand, the ads closed with their ✕, Next
# Hand) until the game is over. Screenshots of the way go to SHOTS. It takes
# minutes of real time (a script of its own, not a test of CI).
# Usage: whole_game_window.sh PATH/TO/callbreak callbreak|callbridge SHOTS [SPEED]
#   SPEED: the game speed chosen in the settings first (1 by default; 2 or 3 are faster).
# With DISPLAY set, it plays on that display; otherwise it starts a private Xvfb.

GAME=${1:?usage: whole_game_window.sh PATH/TO/callbreak callbreak|callbridge SHOTS [SPEED]}
KIND=${2:?which game: callbreak or callbridge}
SHOTS=${3:?the folder for the screenshots}
SPEED=${4:-1}
source "$(dirname "$0")/drive.sh"
mkdir -p "$SHOTS"

shot() { import -window "$WINDOW" "$SHOTS/$KIND-$1.png"; }
deals_ended() { grep -c '"type":"deal_end"' "$TRACE" || true; }

[ -n "${DISPLAY:-}" ] || start_display
start_game --seed "${SEED:-11}" --window 1920x1080
wait_for "$LOG" "start screen done" 30 || fail "the start screen did not end"
sleep 1.3
shot 01-menu-first-start
click_until 0 -240 "daily bonus collected" || fail "the daily bonus's Collect did not answer"
sleep 3.2
if [ "$SPEED" != 1 ]; then
  click 855 465  # settings
  sleep 1.4
  case "$SPEED" in 2) x=470 ;; 3) x=580 ;; *) fail "speed $SPEED is not one the settings offer" ;; esac
  click_until "$x" -270 "settings: game speed $SPEED" || fail "the game speed did not change"
  click 615 320
  sleep 1
fi
if [ "$KIND" = callbreak ]; then button=-330; name="Call Break"; else button=330; name="Call Bridge"; fi
click_until "$button" -95 "table selection opened for $name" || fail "the $name button did not open the table selection"
sleep 1.5
shot 02-table-selection
click_until 0 -320 "Loading scene" || fail "Play did not open the table"
sleep 2
shot 03-entry-panel
start_deal

deal=1
while :; do
  # The deal: Hint and Bid (nothing when the panel is away), then each card of
  # the hand in turn, until the deal ends; the hand closes up, so every strip is tried.
  for _ in $(seq 400); do
    [ "$(deals_ended)" -ge "$deal" ] && break
    click -250 -165
    click 250 -165
    for k in $(seq 0 26); do
      click $((-720 + 55 * k)) -415  # well inside some card, whatever the hand's size (see drive.sh)
      sleep 0.08
      [ "$(deals_ended)" -ge "$deal" ] && break
    done
    if [ "$deal" -eq 2 ] && [ ! -f "$SHOTS/$KIND-05-late-deal.png" ] && [ "$(grep -c "\"type\":\"play\",\"deal\":2,\"trick\":1[0-9]" "$TRACE" || true)" -gt 0 ]; then
      shot 05-late-deal
    fi
  done
  [ "$(deals_ended)" -ge "$deal" ] || fail "deal $deal did not end"
  sleep 3
  if grep -q '"type":"game_end"' "$TRACE"; then
    sleep 2
    shot 09-game-over
    break
  fi
  [ "$deal" -eq 1 ] && shot 04-scoreboard-after-deal-1
  # Next Hand (the scoreboard's body centres 50 below the middle), at its lower
  # edge, clear of where an ad's play button would come; an ad may come first.
  next="\"type\":\"deal\",\"deal\":$((deal + 1))"
  for _ in $(seq 5); do
    click 0 -485
    wait_for "$TRACE" "$next" 1.5 && break
  done
  if ! grep -q "\"type\":\"deal\",\"deal\":$((deal + 1))" "$TRACE"; then
    shot "06-ad-before-deal-$((deal + 1))"
    click 875 455  # the ad's close
    wait_for "$TRACE" "\"type\":\"deal\",\"deal\":$((deal + 1))" 10 || fail "deal $((deal + 1)) did not start"
  fi
  deal=$((deal + 1))
done
echo "$KIND: $(deals_ended) deals, $(grep '"type":"game_end"' "$TRACE" | head -n 1)"
cp "$TRACE" "$SHOTS/$KIND-trace.jsonl"
click_until 200 -485 "Loading scene Mainmenu" || fail "Home did not lead to the menu"
sleep 2.5
shot 10-menu-after-the-game
stop_game
