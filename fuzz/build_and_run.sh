#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ (or FUZZ_BUILD_DIR) and runs
# each on its seed corpus in fuzz/corpus/<target>/, FUZZ_SECONDS seconds each
# (20 unless told) or, with FUZZ_RUNS, that many inputs each. Inputs found
# along the way go to the build folder's corpus/, never into the sources'.
# Prints one line per target (inputs run, seconds, crashes); fails when any
# target crashed, leaving the input in the build folder's crashes/.
# Arguments: the targets to run (all unless named).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
CXX=${FUZZ_CXX:-clang++-14}
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(replay_script winning_report app_options sim_options backend_answers api_requests store_damage stored_values)

cmake -S fuzz -B "$BUILD_DIR" -G Ninja -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$BUILD_DIR" >/dev/null

if [ -n "${FUZZ_RUNS:-}" ]; then
  limit=(-runs="$FUZZ_RUNS")
else
  limit=(-max_total_time="${FUZZ_SECONDS:-20}")
fi

# One target's run; its line of the table goes to its .row file.
run_target() {
  local target=$1
  local corpus="$BUILD_DIR/corpus/$target" crashes="$BUILD_DIR/crashes/$target" log="$BUILD_DIR/$target.log"
  rm -rf "$crashes"
  mkdir -p "$corpus" "$crashes"
  local started status=0 seconds inputs found
  started=$(date +%s.%N)
  "$BUILD_DIR/bin/fuzz_$target" "${limit[@]}" -timeout=10 -print_final_stats=1 -artifact_prefix="$crashes/" \
    "$corpus" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  seconds=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
  inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(find "$crashes" -type f | wc -l)
  printf '%-16s %12s %9.1f %8s\n' "$target" "${inputs:-?}" "$seconds" "$found" >"$BUILD_DIR/$target.row"
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    { echo "fuzz_$target failed (status $status); its output ends:"; tail -40 "$log"; } >"$BUILD_DIR/$target.failure"
  fi
}

# As many targets at once as there are cores: each runs for its time on a core of its own.
jobs=$(nproc)
for target in "${TARGETS[@]}"; do
  rm -f "$BUILD_DIR/$target.row" "$BUILD_DIR/$target.failure"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  run_target "$target" &
done
wait

failed=0
printf '%-16s %12s %9s %8s\n' target inputs seconds crashes
for target in "${TARGETS[@]}"; do
  cat "$BUILD_DIR/$target.row"
  if [ -f "$BUILD_DIR/$target.failure" ]; then
    failed=1
    cat "$BUILD_DIR/$target.failure" >&2
  fi
done
exit $failed
