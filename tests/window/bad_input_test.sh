#!/usr/bin/env bash
# The game faced with a bad environment or bad input: each is refused with a
# clear message and the right exit status, never a crash; without a sound
# device it plays silently and says so once.
# Usage: bad_input_test.sh PATH/TO/callbreak

GAME=${1:?usage: bad_input_test.sh PATH/TO/callbreak}
source "$(dirname "$0")/drive.sh"

# Runs the game with the arguments; expects the exit status and a message on standard error.
expect() {
  local status=$1 message=$2
  shift 2
  local got=0
  "$@" >"$WORK/out.txt" 2>"$WORK/err.txt" || got=$?
  [ "$got" -eq "$status" ] || fail "'$*' exited with $got, not $status: $(cat "$WORK/err.txt")"
  grep -qF -- "$message" "$WORK/err.txt" || fail "'$*' did not say '$message' but: $(cat "$WORK/err.txt")"
}

data="$WORK/data"
expect 1 "cannot open a window: " env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$GAME" --data-dir "$data"
expect 1 "(for a headless run use --snapshot)" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$GAME" --data-dir "$data"
expect 1 "/no/such/fonts/DejaVuSans.ttf" "$GAME" --font-dir /no/such/fonts --data-dir "$data" --snapshot "$WORK/a.png" --at 1
printf '1 autoplay\n2 tap the entry panel\n' >"$WORK/bad.txt"
expect 1 "line 2: tap takes <x> <y> or a node path" "$GAME" --data-dir "$data" --snapshot "$WORK/a.png" --at 3 --script "$WORK/bad.txt"
printf '1 tap EntryPanel/Nothing/Here\n' >"$WORK/missing.txt"
expect 1 "line 1 (1.000000 s): there is no node EntryPanel/Nothing/Here" "$GAME" --data-dir "$data" --snapshot "$WORK/a.png" --at 3 --script "$WORK/missing.txt"
expect 1 "cannot read the script: $WORK/none.txt does not exist" "$GAME" --data-dir "$data" --snapshot "$WORK/a.png" --at 3 --script "$WORK/none.txt"
expect 2 "--table takes a table id, a whole number from 0 to 7" "$GAME" --data-dir "$data" --table 99 --snapshot "$WORK/a.png" --at 1
expect 1 "table 3 is locked: it opens at 350 trophies and the player has 0" "$GAME" --data-dir "$data" --table 3 --snapshot "$WORK/a.png" --at 1
expect 1 "cannot write the snapshot: $WORK/no/such/dir/a.png cannot be made: there is no folder $WORK/no/such/dir" "$GAME" --data-dir "$data" --snapshot "$WORK/no/such/dir/a.png" --at 1
expect 2 "--window takes WIDTHxHEIGHT" "$GAME" --window big
expect 2 "usage: callbreak" "$GAME" --frobnicate
[ -f "$WORK/a.png" ] && fail "a failed run left a snapshot behind"

# No sound device: the game plays silently and says so once.
start_display
GAME_ENV="env SDL_AUDIODRIVER=no-such-driver" start_game --game callbreak --seed 2
sleep 1
[ "$(grep -c 'sound: no audio device' "$LOG")" -eq 1 ] || fail "the missing sound device was not logged exactly once"
stop_game
# Through ALSA on a machine without a sound card: its complaints stay out of the terminal.
GAME_ENV="env SDL_AUDIODRIVER=alsa" start_game --game callbreak --seed 2
sleep 1
grep -q "ALSA lib" "$WORK/stdout.txt" && fail "the sound system's messages reached the terminal: $(head -n 3 "$WORK/stdout.txt")"
[ "$(grep -c '^\[info\]  sound: ' "$LOG")" -le 2 ] || fail "sound was reported more than once"
stop_game
echo "bad input test passed"
