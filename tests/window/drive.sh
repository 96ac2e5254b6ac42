# Helpers to drive the game in a window under a private Xvfb, with real
# pointer and key events (xdotool). Sourced by the window test and the
# benchmark scripts; they set GAME to the game's binary first.
#
#   start_display            starts Xvfb on a free display (exports DISPLAY)
#   start_game ARGS...       starts the game with a fresh data folder, trace and log
#   wait_for FILE TEXT SECS  waits until the file has a line containing the text
#   start_deal               clicks the entry panel's Play until the first deal starts
#   human_bids [DEAL]        clicks Hint, then Bid, until the human's bid in the deal (1) lands
#   play_from_hand TEXT      clicks the hand's cards in turn until the trace shows the text
#   click X Y                clicks at a canvas point (origin at the centre, y up)
#   press KEY                presses a key over the game's window
#   resize_window W H        resizes the game's window (later clicks follow its letterbox)
#   cpu_seconds              the game's CPU time so far (user + system)
#   stop_game                asks the game to quit and waits for it; fails if it crashed
# Everything started here is stopped on exit.

set -euo pipefail

WORK=$(mktemp -d "${TMPDIR:-/tmp}/callbreak-window.XXXXXX")
XVFB_PID=""
GAME_PID=""
WINDOW=""
TRACE="$WORK/trace.jsonl"
LOG="$WORK/log.txt"

cleanup() {
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then kill "$GAME_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then kill "$XVFB_PID" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  if [ -f "$LOG" ]; then echo "--- the game's log:" >&2; grep -v 'no picture named' "$LOG" | tail -n 40 >&2 || true; fi
  if [ -s "$WORK/stdout.txt" ]; then echo "--- the game's output:" >&2; tail -n 40 "$WORK/stdout.txt" >&2 || true; fi
  exit 1
}

start_display() {
  command -v Xvfb >/dev/null || fail "Xvfb is not installed (scripts/install-deps.sh)"
  command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/install-deps.sh)"
  # Xvfb picks a free display itself and writes its number to the file.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    sleep 0.1
  done
  [ -s "$WORK/display" ] || fail "Xvfb did not tell its display"
  export DISPLAY=":$(head -n 1 "$WORK/display")"
}

start_game() {
  SDL_AUDIODRIVER=dummy ${GAME_ENV:-} "$GAME" --data-dir "$WORK/data" --trace "$TRACE" --log-file "$LOG" "$@" >"$WORK/stdout.txt" 2>&1 &
  GAME_PID=$!
  wait_for "$LOG" "first frame shown" 30
  WINDOW=$(xdotool search --sync --onlyvisible --name '^Call Break$' | head -n 1)
  [ -n "$WINDOW" ] || fail "no window named Call Break"
  read_window_size
}

read_window_size() {
  read -r WIN_W WIN_H < <(xdotool getwindowgeometry --shell "$WINDOW" | awk -F= '/WIDTH/{w=$2} /HEIGHT/{h=$2} END{print w, h}')
}

wait_for() {
  local file=$1 text=$2 steps
  steps=$(awk -v s="$3" 'BEGIN { print int(s * 10 + 0.5) }')
  for _ in $(seq 0 "$steps"); do
    [ -f "$file" ] && grep -qF -- "$text" "$file" && return 0
    if [ -n "$GAME_PID" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then fail "the game ended while waiting for '$text'"; fi
    sleep 0.1
  done
  return 1
}

# The window point over a canvas point, through the letterbox.
window_point() {
  awk -v w="$WIN_W" -v h="$WIN_H" -v x="$1" -v y="$2" 'BEGIN {
    s = w / 1920; if (h / 1080 < s) s = h / 1080
    printf "%d %d\n", (w - 1920 * s) / 2 + (x + 960) * s, (h - 1080 * s) / 2 + (540 - y) * s }'
}

click() {
  local point
  point=$(window_point "$1" "$2")
  # shellcheck disable=SC2086
  xdotool mousemove --window "$WINDOW" $point click 1
}

# Clicks a canvas point until the log says the click was taken (a slow build
# may still be sliding the last panel away).
click_until() {
  local x=$1 y=$2 text=$3
  for _ in $(seq 20); do
    click "$x" "$y"
    wait_for "$LOG" "$text" 1 && return 0
  done
  return 1
}

start_deal() {
  for _ in $(seq 10); do
    click 0 -190
    wait_for "$TRACE" '"type":"deal"' 2 && return 0
  done
  fail "clicking Play did not start the deal"
}

human_bids() {
  for _ in $(seq 60); do
    click -250 -165
    click 250 -165
    wait_for "$TRACE" "\"type\":\"bid\",\"deal\":${1:-1},\"seat\":0" 1 && return 0
  done
  fail "the human's bid never landed"
}

# The cards of the hand lie 110 apart in a centred row that closes up as cards
# leave it; each shows its left part under its neighbour, so a card's left edge
# lies at -747.5 + 55 k, and a click at -720 + 55 k is well inside some card.
# Clicks on cards that cannot be played do nothing.
play_from_hand() {
  for _ in $(seq 12); do
    for k in $(seq 0 26); do
      click $((-720 + 55 * k)) -415
      wait_for "$TRACE" "$1" 0.2 && return 0
    done
  done
  return 1
}

press() {
  xdotool mousemove --window "$WINDOW" 10 10 key "$1"
}

resize_window() {
  xdotool windowsize --sync "$WINDOW" "$1" "$2"
  read_window_size
  [ "$WIN_W" -eq "$1" ] && [ "$WIN_H" -eq "$2" ] || fail "the window is ${WIN_W}x${WIN_H}, not $1x$2"
}

cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$GAME_PID/stat"
}

stop_game() {
  kill -TERM "$GAME_PID"
  local status=0
  wait "$GAME_PID" || status=$?
  GAME_PID=""
  [ "$status" -eq 0 ] || fail "the game exited with status $status"
}
