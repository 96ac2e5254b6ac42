#!/usr/bin/env bash
# The page test: installs puppeteer-core from the committed lock file (npm ci),
# then drives the built page in Debian's headless Chromium.
# usage: tests/web/run.sh [PAGE_FOLDER [SCREENSHOT_FOLDER]]
#   PAGE_FOLDER defaults to build-web/bin (scripts/build-web.sh builds it).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
PAGE=${1:-$ROOT/build-web/bin}
SHOTS=${2:-}
command -v node >/dev/null || { echo "node is not installed (apt-get install nodejs npm)" >&2; exit 1; }
[ -x "${CHROMIUM:-/usr/bin/chromium}" ] || { echo "no Chromium at ${CHROMIUM:-/usr/bin/chromium} (apt-get install chromium)" >&2; exit 1; }
cd "$HERE"
# puppeteer-core drives the installed Chromium: it downloads no browser of its own.
[ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --silent
exec node page_test.js "$PAGE" ${SHOTS:+"$SHOTS"}
