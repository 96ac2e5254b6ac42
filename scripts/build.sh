#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as BUILD_DIR);
# extra arguments go to CMake's configure step.
# Environment: JOBS, the parallel compile jobs (default: the cores, at most 8);
# TARGETS, the targets to build, separated by spaces (default: all of them).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cores=$(nproc)
JOBS=${JOBS:-$((cores < 8 ? cores : 8))}
targets=()
for target in ${TARGETS:-}; do targets+=(--target "$target"); done
cmake -S . -B "$BUILD_DIR" -G Ninja "$@" >/dev/null
cmake --build "$BUILD_DIR" --parallel "$JOBS" "${targets[@]}"
