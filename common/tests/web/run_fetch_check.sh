#!/usr/bin/env bash
# Runs the backend client over the browser's fetch in headless Chromium
# against callbreak-server on loopback: one server that allows the page's
# origin (reads limited to 3 a minute), one that does not, and a listener
# that never answers. Passes when the page says PASS.
#
# usage: run_fetch_check.sh WEB_BIN_DIR CALLBREAK_SERVER
#   WEB_BIN_DIR       holds fetch_transport_check.html/.js/.wasm (a web build without threads)
#   CALLBREAK_SERVER  the native server program
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
server=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
page_port=$(free_port)
api_port=$(free_port)
foreign_port=$(free_port)
silent_port=$(free_port)
origin="http://127.0.0.1:$page_port"

# Serves the page and takes its report (POST /report) into report.txt.
python3 -c '
import functools, http.server, sys
class Page(http.server.SimpleHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with open(sys.argv[3], "wb") as report: report.write(body)
        self.send_response(204); self.end_headers()
handler = functools.partial(Page, directory=sys.argv[2])
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), handler).serve_forever()
' "$page_port" "$bin_dir" "$work/report.txt" >"$work/page.log" 2>&1 &
pids+=($!)
"$server" --listen "127.0.0.1:$api_port" --store "sqlite:$work/api.db" --cors-origin "$origin" \
  --limit-reads 3/60 --log-file "$work/api.log" &
pids+=($!)
"$server" --listen "127.0.0.1:$foreign_port" --store "sqlite:$work/foreign.db" --log-file "$work/foreign.log" &
pids+=($!)
# Accepts connections and never answers.
python3 -c '
import socket, sys, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(16)
held = []
while True:
    c, _ = s.accept(); held.append(c)
' "$silent_port" &
pids+=($!)

wait_for() {
  for _ in $(seq 100); do
    curl -s -o /dev/null "$1" && return 0
    sleep 0.1
  done
  echo "no answer from $1" >&2
  return 1
}
wait_for "$origin/fetch_transport_check.html"
wait_for "http://127.0.0.1:$api_port/healthz"
wait_for "http://127.0.0.1:$foreign_port/healthz"

url="$origin/fetch_transport_check.html?api=http://127.0.0.1:$api_port&foreign=http://127.0.0.1:$foreign_port&silent=http://127.0.0.1:$silent_port"
chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/profile" "$url" >"$work/chromium.log" 2>&1 &
pids+=($!)
for _ in $(seq 600); do
  [ -s "$work/report.txt" ] && break
  sleep 0.1
done
if [ ! -s "$work/report.txt" ]; then
  echo "the page sent no report within 60 s; chromium said:" >&2
  tail -20 "$work/chromium.log" >&2
  exit 1
fi
cat "$work/report.txt"
echo "--- the server's log"
cat "$work/api.log"
grep -q "fetch check: PASS" "$work/report.txt"
