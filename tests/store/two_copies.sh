#!/bin/sh
# Two copies on one data folder: while the simulator plays there, a second
# simulator and the game are refused with the reason and the process that
# holds the folder, exit 1, and change nothing in it; the first copy's
# results are all stored (the next run starts from them).
# Usage: two_copies.sh path/to/callbreak-sim path/to/callbreak
set -u
sim=$1
game=$2
work=$(mktemp -d)
trap 'kill "$first" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
data="$work/data"
fail() {
  echo "FAIL: $*"
  for f in "$work"/*.txt; do echo "--- $f"; tail -5 "$f"; done
  exit 1
}
# The coins and trophies a summary reports as "coins: A -> B, trophies: C -> D".
before() { sed -n 's/^coins: \([-0-9]*\) -> [-0-9]*, trophies: \([-0-9]*\) -> .*/\1 \2/p' "$1"; }
after() { sed -n 's/^coins: [-0-9]* -> \([-0-9]*\), trophies: [-0-9]* -> \([-0-9]*\)$/\1 \2/p' "$1"; }
listing() { (cd "$data" && ls -a | sort); }

"$sim" --game callbreak --games 1 --seed 1 --data-dir "$data" >"$work/warmup.txt" 2>&1 || fail "the warm-up run"
"$sim" --game callbridge --games 200 --seed 2 --data-dir "$data" --trace "$work/trace.jsonl" >"$work/first.txt" 2>&1 &
first=$!
# Until the first copy holds the folder: its trace has begun.
for _ in $(seq 1 200); do [ -s "$work/trace.jsonl" ] && break; sleep 0.05; done
kill -0 "$first" 2>/dev/null || fail "the first copy ended before the second could start"
files=$(listing)
status=0
"$sim" --game callbreak --games 5 --seed 3 --data-dir "$data" >"$work/second.txt" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "the second simulator exited $status, not 1"
grep -q "callbreak-sim: the data folder $data is in use by process $first (callbreak-sim)" "$work/second.txt" ||
  fail "the second simulator did not name the holder: $(cat "$work/second.txt")"
status=0
"$game" --data-dir "$data" --snapshot "$work/a.png" --at 1 >"$work/game.txt" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "the game exited $status, not 1"
grep -q "in use by process $first (callbreak-sim)" "$work/game.txt" || fail "the game did not name the holder"
[ -e "$work/a.png" ] && fail "the refused game wrote its snapshot"
[ "$(listing)" = "$files" ] || fail "a refused copy changed the folder: $(listing)"
wait "$first" || fail "the first copy failed"
first=""
[ "$(grep -c '"type":"game_end"' "$work/trace.jsonl")" -eq 200 ] || fail "the first copy did not play its 200 games"
# The next run starts from everything the first copy stored.
"$sim" --game callbreak --games 1 --seed 4 --data-dir "$data" >"$work/next.txt" 2>&1 || fail "the run after"
[ "$(before "$work/next.txt")" = "$(after "$work/first.txt")" ] ||
  fail "the first copy ended at $(after "$work/first.txt"), the next run started at $(before "$work/next.txt")"
echo "ok: the second copy was refused with the holder named, and the first copy's results were all stored"
