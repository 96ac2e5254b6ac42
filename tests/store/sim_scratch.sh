#!/bin/sh
# The simulator's own data folder: none is made when --data-dir names one; a
# run without it makes one and removes it at its end; one that a killed run
# left behind is cleared by the next such run (once it is a few seconds old),
# while a live run's folder and a folder without a lock file are left alone.
# Usage: sim_scratch.sh path/to/callbreak-sim
set -u
sim=$1
work=$(mktemp -d)
trap 'kill "$live" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
live=""
mkdir "$work/tmp"
export TMPDIR="$work/tmp"
fail() {
  echo "FAIL: $*"
  ls -la "$TMPDIR"
  exit 1
}
folders() { ls "$TMPDIR" | grep -c '^callbreak-sim-'; }

"$sim" --games 1 --data-dir "$work/data" >/dev/null 2>&1 || fail "a run with --data-dir"
[ "$(folders)" -eq 0 ] || fail "a run with --data-dir made a folder of its own"
"$sim" --games 1 >/dev/null 2>&1 || fail "a run without --data-dir"
[ "$(folders)" -eq 0 ] || fail "a run left its own folder behind"

# A run killed in the middle leaves its folder (with the lock it held).
"$sim" --games 100000 >/dev/null 2>&1 &
killed=$!
for _ in $(seq 1 200); do [ -n "$(ls "$TMPDIR"/callbreak-sim-*/store.db 2>/dev/null)" ] && break; sleep 0.05; done
kill -9 "$killed"
wait "$killed" 2>/dev/null
[ "$(folders)" -eq 1 ] || fail "the killed run left no folder"
left=$(ls -d "$TMPDIR"/callbreak-sim-*)
# Beside it, a live run's folder, and a folder without a lock (an older version's, or one being made).
"$sim" --games 100000 >/dev/null 2>&1 &
live=$!
for _ in $(seq 1 200); do [ "$(folders)" -eq 2 ] && break; sleep 0.05; done
mkdir "$TMPDIR/callbreak-sim-nolock"
touch -d '1 minute ago' "$left" "$TMPDIR/callbreak-sim-nolock" "$TMPDIR"/callbreak-sim-*
"$sim" --games 1 >/dev/null 2>&1 || fail "the run after the kill"
[ -e "$left" ] && fail "the killed run's folder was not cleared"
[ -d "$TMPDIR/callbreak-sim-nolock" ] || fail "a folder without a lock was cleared"
[ "$(folders)" -eq 2 ] || fail "the live run's folder was cleared"
kill "$live"
echo "ok: no folder with --data-dir, its own removed at the end, a killed run's cleared at the next start"
