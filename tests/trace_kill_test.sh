#!/bin/sh
# The simulator killed (SIGKILL) at a few moments while it writes its trace:
# every time, the trace ends with a whole line.
# Usage: trace_kill_test.sh CALLBREAK_SIM
set -u
sim=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for moment in 1 3 5 7 9; do
  trace=$dir/trace-$moment.jsonl
  "$sim" --game callbridge --games 100000 --seed "$moment" --trace "$trace" >/dev/null &
  pid=$!
  waited=0
  while [ ! -s "$trace" ] && [ $waited -lt 600 ]; do sleep 0.05; waited=$((waited + 1)); done
  sleep "0.$moment"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null
  if [ ! -s "$trace" ]; then
    echo "the simulator wrote no trace within 30 s"
    exit 1
  fi
  if [ "$(tail -c 1 "$trace" | wc -l)" -ne 1 ]; then
    echo "killed after 0.$moment s, the trace ends in the middle of a line: $(tail -c 80 "$trace")"
    exit 1
  fi
done
echo "5 kills, each trace ends with a whole line"
