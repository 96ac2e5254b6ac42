#!/usr/bin/env bash
# The files a run is told to write (--snapshot, --trace, --log-file) and to
# read (--script): an output goes only to a regular file or a new name, links
# followed to their end; a device, a folder, a FIFO or a socket is refused with
# the reason before anything is written, and is left as it was. A log or a
# trace that fills its disk ends the run with a non-zero exit and the reason.
# Usage: output_paths_test.sh PATH/TO/callbreak PATH/TO/callbreak-sim

GAME=${1:?usage: output_paths_test.sh PATH/TO/callbreak PATH/TO/callbreak-sim}
SIM=${2:?usage: output_paths_test.sh PATH/TO/callbreak PATH/TO/callbreak-sim}
source "$(dirname "$0")/drive.sh"

data="$WORK/data"
# Runs the command; expects the exit status and, on standard error, the message.
expect() {
  local status=$1 message=$2
  shift 2
  local got=0
  "$@" >"$WORK/out.txt" 2>"$WORK/err.txt" </dev/null || got=$?
  [ "$got" -eq "$status" ] || fail "'$*' exited with $got, not $status: $(cat "$WORK/err.txt")"
  grep -qF -- "$message" "$WORK/err.txt" || fail "'$*' did not say '$message' but: $(cat "$WORK/err.txt")"
}
snapshot() { "$GAME" --data-dir "$data" --at 1 --seed 3 --snapshot "$@"; }
is_png() { [ "$(head -c 4 "$1" | tail -c 3)" = "PNG" ] || fail "$1 does not hold a PNG"; }

mkfifo "$WORK/fifo"
mkdir "$WORK/folder"
ln -s /dev/null "$WORK/to-null"
ln -s "$WORK/made.png" "$WORK/to-new"
ln -s "$WORK/kept.png" "$WORK/to-file"
echo old >"$WORK/kept.png"
ln -s "$WORK/loop-b" "$WORK/loop-a"
ln -s "$WORK/loop-a" "$WORK/loop-b"

# What is refused, for each output option: the path, and the words of the reason.
while read -r path reason; do
  expect 1 "cannot write the snapshot: $WORK/$path $reason" snapshot "$WORK/$path"
  expect 1 "cannot write the trace: $WORK/$path $reason" snapshot "$WORK/a.png" --trace "$WORK/$path"
  expect 1 "cannot write the log: $WORK/$path $reason" snapshot "$WORK/a.png" --log-file "$WORK/$path"
  expect 1 "cannot write the trace: $WORK/$path $reason" "$SIM" --games 1 --data-dir "$data" --trace "$WORK/$path"
done <<EOF
fifo is a FIFO, not a regular file
folder is a folder, not a regular file
to-null (a link to /dev/null) is a character device, not a regular file
loop-a is a link that leads nowhere
no/such/dir/a.png cannot be made: there is no folder $WORK/no/such/dir
EOF
[ -c /dev/null ] || fail "/dev/null is no longer a device"
[ -p "$WORK/fifo" ] && [ -d "$WORK/folder" ] || fail "a refused path was changed"
[ -f "$WORK/a.png" ] && fail "a refused run left a snapshot behind"

# Links are followed: the link stays, and the file it names is written (or made).
snapshot "$WORK/to-file" >/dev/null 2>&1 || fail "a snapshot through a link to a file failed"
[ -L "$WORK/to-file" ] || fail "the link to a file was replaced"
is_png "$WORK/kept.png"
snapshot "$WORK/to-new" >/dev/null 2>&1 || fail "a snapshot through a link to a new name failed"
[ -L "$WORK/to-new" ] || fail "the link to a new name was replaced"
is_png "$WORK/made.png"

# A script must be a regular file: a folder or a FIFO without a writer is refused at once.
expect 1 "cannot read the script: $WORK/folder is a folder, not a regular file" snapshot "$WORK/a.png" --script "$WORK/folder"
expect 1 "cannot read the script: $WORK/fifo is a FIFO, not a regular file" snapshot "$WORK/a.png" --script "$WORK/fifo"

# A log or a trace on a full disk ends the run, non-zero, with the reason (needs a tmpfs: root).
full="$WORK/full"
mkdir "$full"
if mount -t tmpfs -o size=64k tmpfs "$full" 2>/dev/null; then
  trap 'umount "$full" 2>/dev/null; cleanup' EXIT
  dd if=/dev/zero of="$full/filler" bs=4096 2>/dev/null || true
  expect 1 "cannot write the trace to $full/trace.jsonl: No space left on device" \
    "$GAME" --data-dir "$data" --game callbreak --table 0 --at 20 --seed 3 --snapshot "$WORK/b.png" --script "$(dirname "$0")/autoplay.txt" --trace "$full/trace.jsonl"
  expect 1 "cannot write the log to $full/log.txt: No space left on device" snapshot "$WORK/b.png" --log-file "$full/log.txt"
  expect 1 "cannot write the trace to $full/trace.jsonl: No space left on device" \
    "$SIM" --games 1 --data-dir "$data" --trace "$full/trace.jsonl"
else
  echo "skipped the full-disk cases: cannot mount a small tmpfs here (needs root)"
fi
echo "output paths test passed"
