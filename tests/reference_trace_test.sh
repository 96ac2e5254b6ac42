#!/bin/sh
# The story of 300 games for a fixed seed must not change when the table's
# code is reworked: the trace's digest is compared with the one on record in
# reference_traces.txt. A change that is meant to change the story updates the
# record in the same commit, saying why.
# usage: reference_trace_test.sh SIMULATOR GAME RECORD
set -eu
sim=$1 game=$2 record=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$sim" --game "$game" --games 300 --seed 7 --offline on --trace "$dir/trace.jsonl" >/dev/null
expected=$(awk -v g="$game" '$1 == g { print $2 }' "$record")
actual=$(sha256sum "$dir/trace.jsonl" | cut -d' ' -f1)
if [ "$expected" != "$actual" ]; then
  echo "the $game trace changed: $actual, on record $expected" >&2
  exit 1
fi
