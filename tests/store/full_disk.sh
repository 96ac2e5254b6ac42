#!/bin/sh
# The store on a small filesystem that fills up: the simulator says why
# progress cannot be saved and exits non-zero, the store file stays intact,
# and once space returns the next run goes on from what is on disk. Then a
# sweep for each game: runs on a disk filled to a random point, where every
# state a run stored must lie on an event boundary and no ended game may stay
# saved (so none is ever resumed), and in the end every coin won is on the
# backend's board or waiting (kill-harness full-disk; RUNS runs per game,
# 10 unless told). Needs a tmpfs mount (root); skips with exit code 77 when
# it cannot mount.
# Usage: full_disk.sh path/to/callbreak-sim path/to/kill-harness
set -u
sim=$1
harness=$2
runs=${RUNS:-10}
mnt=$(mktemp -d)
out=$(mktemp)
work=$(mktemp -d)
cleanup() {
  umount "$mnt" 2>/dev/null
  rmdir "$mnt"
  rm -rf "$out" "$work"
}
trap cleanup EXIT
if ! mount -t tmpfs -o size=1m tmpfs "$mnt" 2>/dev/null; then
  echo "skipped: cannot mount a small tmpfs here (needs root)"
  exit 77
fi
fail() {
  echo "FAIL: $*"
  cat "$out"
  exit 1
}
# The coins a run's summary reports as "coins: BEFORE -> AFTER".
coins_before() { sed -n 's/^coins: \([-0-9]*\) -> .*/\1/p' "$out"; }
coins_after() { sed -n 's/^coins: [-0-9]* -> \([-0-9]*\),.*/\1/p' "$out"; }
fill() { dd if=/dev/zero of="$mnt/filler" bs=4096 2>/dev/null; sync; }
no_damage() { ! ls "$mnt" | grep -q damaged || fail "$1: the store was taken for damaged: $(ls "$mnt")"; }

# A first run makes the store.
"$sim" --game callbreak --games 2 --seed 3 --data-dir "$mnt" >"$out" 2>&1 || fail "first run"
saved=$(coins_after)

# A full disk: the intact store is read, nothing is written, and the run is refused with the reason.
fill
"$sim" --game callbreak --games 2 --seed 4 --data-dir "$mnt" >"$out" 2>&1 && fail "a run on a full disk exited 0"
grep -q "progress cannot be saved: the disk is full" "$out" || fail "no reason given for the full disk"
grep -q "store $mnt/store.db" "$out" && fail "the summary names a store it could not use"
no_damage "full disk"

# Space returns: the run goes on from the coins on disk.
rm -f "$mnt/filler"
"$sim" --game callbreak --games 2 --seed 5 --data-dir "$mnt" >"$out" 2>&1 || fail "run after space returned"
[ "$(coins_before)" = "$saved" ] || fail "the balance on disk was $saved, the next run started at $(coins_before)"
saved=$(coins_after)
no_damage "after space returned"

# The disk fills during a run: the failed writes are reported and the run exits non-zero.
dd if=/dev/zero of="$mnt/filler" bs=4096 count=$(( $(stat -f -c %a "$mnt") - 12 )) 2>/dev/null
"$sim" --game callbreak --games 30 --seed 6 --data-dir "$mnt" >"$out" 2>&1 && fail "a run that filled the disk exited 0"
grep -q "progress c.* be saved: the disk is full" "$out" || fail "no reason given when the disk filled during the run"
no_damage "disk filled during a run"
rm -f "$mnt/filler"
"$sim" --game callbreak --games 1 --seed 7 --data-dir "$mnt" >"$out" 2>&1 || fail "run after the second full disk"
no_damage "after the second full disk"
umount "$mnt"

# The sweeps, each on a fresh small disk.
for game in callbreak callbridge; do
  games=3
  [ "$game" = callbridge ] && games=2
  mount -t tmpfs -o size=8m tmpfs "$mnt" || fail "cannot mount the sweep's disk"
  "$harness" full-disk --runs "$runs" --seed 31 --work "$work/$game" --data "$mnt/data" --filler "$mnt/filler" \
    -- "$sim" --game "$game" --games "$games" --seat 0=normal --seed {seed} --data-dir {dir} >"$out" 2>&1 ||
    fail "the $game sweep"
  grep '^full-disk:' "$out" | sed "s/^/$game /"
  umount "$mnt"
done
echo "ok: full disk refused with its reason, store intact, progress kept from disk, every stored state whole"
