#!/usr/bin/env bash
# The game's peak memory (resident set, VmHWM) over a long session in a window
# under a private Xvfb: deals are played by clicks (Play, Hint and Bid, the
# hand's cards, the scoreboard's Next Hand, New Game when a game ends) for the
# given minutes (10), in a window of the given first size (1920x1080, the
# largest on the display) that a third of the way in is resized once to
# 900x600. Target: under 150 MB.
# Usage: bench/long_session_memory.sh [PATH/TO/callbreak] [MINUTES] [WIDTHxHEIGHT]

GAME=${1:-"$(dirname "$0")/../build/bin/callbreak"}
MINUTES=${2:-10}
FIRST_SIZE=${3:-1920x1080}
source "$(dirname "$0")/../tests/window/drive.sh"

case "$MINUTES" in
  '' | *[!0-9]*) fail "MINUTES must be a whole number, not '$MINUTES'" ;;
esac
[ "$MINUTES" -ge 1 ] || fail "MINUTES must be at least 1"

# The scoreboard's body rests 77.5 above the centre; its buttons lie 250 below that.
NEXT_HAND_Y=-172.5
NEW_GAME_X=-200
# An advertisement's close button sits 85 in from the top right corner; clicked
# 25 nearer the top, so that no click meets the scoreboard button below it.
AD_CLOSE_X=875
AD_CLOSE_Y=480

memory() { awk -v key="$1:" '$1 == key { printf "%.1f", $2 / 1024 }' "/proc/$GAME_PID/status"; }
report() { echo "$(printf '%4d' "$SECONDS") s  $1: peak $(memory VmHWM) MB, now $(memory VmRSS) MB"; }

# Whether a trace line written since the current deal began contains the text.
MARK=0
since_deal() { tail -n "+$((MARK + 1))" "$TRACE" | grep -qF -- "$1"; }
deals() { grep -c '"type":"deal"' "$TRACE" || true; }

alive() { kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during the session"; }
# Fails with the last lines of the trace: where the session got stuck.
stuck() {
  echo "--- the trace's last lines:" >&2
  tail -n 5 "$TRACE" | cut -c 1-200 >&2
  fail "$1"
}

# Plays the deal that has just been dealt: the human's bid (closing the
# advertisement a game shows before its fifth deal), then the hand's cards in
# turn (clicks on cards that cannot be played do nothing) until the deal is
# scored.
play_deal() {
  MARK=$(grep -n '"type":"deal"' "$TRACE" | tail -n 1 | cut -d: -f1)
  local give_up=$((SECONDS + 180)) card=0
  until since_deal ',"seat":0,"bid"'; do
    alive
    [ "$SECONDS" -lt "$give_up" ] || stuck "the human's bid never landed"
    click "$AD_CLOSE_X" "$AD_CLOSE_Y"
    click -250 -165
    click 250 -165
    sleep 0.3
  done
  until since_deal '"type":"deal_end"'; do
    alive
    [ "$SECONDS" -lt "$give_up" ] || stuck "the deal was not finished in 3 minutes"
    click $((-660 + 110 * card - 32)) -415
    card=$(((card + 1) % 13))
    sleep 0.15
  done
}

# Clicks the scoreboard's Next Hand (or, after a game's last deal, New Game,
# then the entry panel's Play) until the next deal is dealt.
next_deal() {
  local before give_up=$((SECONDS + 60))
  before=$(deals)
  while [ "$(deals)" -le "$before" ]; do
    alive
    [ "$SECONDS" -lt "$give_up" ] || stuck "no next deal within a minute of the scoreboard"
    click 0 "$NEXT_HAND_Y"
    click "$NEW_GAME_X" "$NEXT_HAND_Y"
    sleep 0.5
  done
}

start_display
start_game --game callbreak --seed 3 --window "$FIRST_SIZE"
report "first frame in a ${WIN_W}x${WIN_H} window"
start_deal
end=$((SECONDS + MINUTES * 60))
resize_at=$((SECONDS + MINUTES * 20))
resized=""
played=0
while :; do
  play_deal
  played=$((played + 1))
  report "deal $played scored"
  if [ -z "$resized" ] && [ "$SECONDS" -ge "$resize_at" ]; then
    peak_before=$(memory VmHWM)
    resize_window 900 600
    resized=yes
    report "resized to 900x600"
  fi
  [ "$SECONDS" -lt "$end" ] || break
  next_deal
done
[ -n "$resized" ] || fail "the session ended before the window was resized"
games=$(grep -c '"type":"game_end"' "$TRACE" || true)
echo "played $played deals ($games whole games) in $((SECONDS / 60)) min"
echo "peak before the resize: $peak_before MB"
echo "peak over the session: $(memory VmHWM) MB (target < 150 MB)"
stop_game
