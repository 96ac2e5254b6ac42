#!/usr/bin/env bash
# The page's browser tests and figures: installs Debian's node, npm and
# Chromium when missing and puppeteer-core from the committed lock file (npm
# ci), then drives the built page in headless Chromium, served by a static
# server of the test's own.
# usage: tests/web/run.sh [--figures] [BUILD_FOLDER [SCREENSHOT_FOLDER]]
#   BUILD_FOLDER defaults to build-web (scripts/build-web.sh builds it; the
#   page is its page/ folder). --figures measures instead of testing: the first
#   download, the time to the first frame on loopback and on a slow line, and
#   the frame intervals while cards move.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
SCRIPT=page_test.js
if [ "${1:-}" = --figures ]; then
  SCRIPT=figures.js
  shift
fi
BUILD=${1:-$ROOT/build-web}
SHOTS=${2:-}
# Debian's node, npm and Chromium, installed when missing (as root or with sudo).
missing=()
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
[ -n "${CHROMIUM:-}" ] || [ -x /usr/bin/chromium ] || missing+=(chromium)
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
[ -x "${CHROMIUM:-/usr/bin/chromium}" ] || { echo "no Chromium at ${CHROMIUM:-/usr/bin/chromium}" >&2; exit 1; }
BUILD=$(cd "$BUILD" && pwd)
[ -n "$SHOTS" ] && mkdir -p "$SHOTS" && SHOTS=$(cd "$SHOTS" && pwd)
cd "$HERE"
# puppeteer-core drives the installed Chromium: it downloads no browser of its own.
[ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --silent
exec node "$SCRIPT" "$BUILD" ${SHOTS:+"$SHOTS"}
