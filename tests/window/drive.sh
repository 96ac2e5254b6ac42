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
#   hand_points              canvas x of clicks, one in every card of a hand of any size
#   click X Y                clicks at a canvas point (origin at the centre, y up)
#   click_at EDGE DX DY      clicks DX, DY from an edge or corner of the canvas (top-left, top,
#                            top-right, left, right, bottom-left, bottom, bottom-right), as
#                            the controls kept there lie whatever the window's shape
#   press KEY                presses a key over the game's window
#   resize_window W H        moves the game's window to the display's corner and resizes it
#                            (later clicks follow the canvas's new shape)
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

# The window's size, and the canvas's in its units: 1920x1080 made wider or
# taller to the window's shape, between 4:3 and 21:9 (as the game does).
read_window_size() {
  read -r WIN_W WIN_H < <(xdotool getwindowgeometry --shell "$WINDOW" | awk -F= '/WIDTH/{w=$2} /HEIGHT/{h=$2} END{print w, h}')
  read -r CANVAS_W CANVAS_H < <(awk -v w="$WIN_W" -v h="$WIN_H" 'BEGIN {
    a = w / h; if (a < 4 / 3) a = 4 / 3; if (a > 21 / 9) a = 21 / 9
    if (a >= 16 / 9) { cw = int(1080 * a + 0.5); ch = 1080 } else { cw = 1920; ch = int(1920 / a + 0.5) }
    print cw, ch }')
  # Half the width of a full hand: its cards 110 to 130 apart as the canvas's
  # width leaves room beside the player's seat (CBPlayerCards::CardDistance),
  # each 175 wide.
  HAND_HALF=$(awk -v cw="$CANVAS_W" 'BEGIN {
    d = int((cw / 2 - 210 - 87.5) / 6); if (d < 110) d = 110; if (d > 130) d = 130
    print int(6 * d + 87.5) }')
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

# The window point over a canvas point (bars only beyond the shapes the canvas takes).
window_point() {
  awk -v w="$WIN_W" -v h="$WIN_H" -v cw="$CANVAS_W" -v ch="$CANVAS_H" -v x="$1" -v y="$2" 'BEGIN {
    s = w / cw; if (h / ch < s) s = h / ch
    printf "%d %d\n", (w - cw * s) / 2 + (x + cw / 2) * s, (h - ch * s) / 2 + (ch / 2 - y) * s }'
}

# The canvas point DX, DY from an edge or corner of the canvas.
edge_point() {
  awk -v edge="$1" -v dx="$2" -v dy="$3" -v cw="$CANVAS_W" -v ch="$CANVAS_H" 'BEGIN {
    x = 0; y = 0
    if (edge ~ /left/) x = -cw / 2; if (edge ~ /right/) x = cw / 2
    if (edge ~ /top/) y = ch / 2; if (edge ~ /bottom/) y = -ch / 2
    printf "%d %d\n", x + dx, y + dy }'
}

click_at() {
  local point
  point=$(edge_point "$1" "$2" "$3")
  # shellcheck disable=SC2086
  click $point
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

# The cards of the hand lie in a centred row that closes up as cards leave
# it; each shows a strip at least 110 wide beside its neighbour, so clicks 55
# apart across the full hand's width land in every card, whatever its size.
# Clicks on cards that cannot be played do nothing.
hand_points() { seq $((20 - HAND_HALF)) 55 $((HAND_HALF - 20)); }
play_from_hand() {
  for _ in $(seq 12); do
    for x in $(hand_points); do
      click "$x" -415
      wait_for "$TRACE" "$1" 0.2 && return 0
    done
  done
  return 1
}

press() {
  xdotool mousemove --window "$WINDOW" 10 10 key "$1"
}

resize_window() {
  xdotool windowmove --sync "$WINDOW" 0 0  # all of it on the display, however large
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
