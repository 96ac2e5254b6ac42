#!/usr/bin/env bash
# Fresh machine to a running program: installs what is missing, builds the game
# alone (not the tests, benchmarks or server), and starts it with the arguments given.
# Environment: JOBS, the parallel compile jobs (see scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

# A window needs a display; a snapshot does not. Said before anything is built.
headless=0
for argument in "$@"; do
  case "$argument" in --snapshot | --snapshot=* | -h | --help) headless=1 ;; esac
done
if [ "$headless" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'TEXT'
scripts/run.sh: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the game
cannot open its window. Either run it under a virtual display:
    xvfb-run -s "-screen 0 1920x1080x24" scripts/run.sh
or headless, writing one frame of virtual time to a picture:
    scripts/run.sh --snapshot frame.png --at 30
TEXT
  exit 1
fi

scripts/install-deps.sh
TARGETS=callbreak scripts/build.sh
exec build/bin/callbreak "$@"
