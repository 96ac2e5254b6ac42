#!/usr/bin/env bash
# Load on the hosted backend, driven by wrk on loopback, each load for a fixed
# time at 64 connections:
#   1. the front's own ceiling: callbreak-http-ceiling (the server's HTTP front
#      alone, the same threads) answering GET / with {} from a worker;
#   2. SQLite, one server process on a fresh file: durable statistic increments
#      spread over many accounts (target >= 25,000/s), then top-30 reads of
#      that board (target >= 80,000/s, p99 < 5 ms); the board's total is checked
#      against the increments the server acknowledged;
#   3. PostgreSQL, two server processes on one fresh database, loaded at once
#      (32 connections each; rates summed, the worse p99 kept): increments
#      (target >= 20,000/s) and top-30 reads (>= 30,000/s, p99 < 5 ms), the
#      same check;
#   each load of 2 and 3 again with 10,000 idle connections held open to the
#   servers beside it (target: within 10 % of the rate without them; the
#   servers' open connections are read from their /metrics);
#   4. one board of 1,000,000 players written into each store before the
#      server starts: the places around a middle player (the first read, which
#      loads the rank index, timed alone) and the top 30, with the server's RSS;
#   5. SQLite's write-ahead log: its largest size during a long increment load
#      (--wal-seconds, 60 by default) and its size after it;
#   6. a flood of headers: eight clients each sending up to 64 MiB of header
#      lines; the server's memory before, at its largest during, and after.
# The servers run with the per-account and per-address limits raised out of
# the way (a hundred million a minute; on PostgreSQL they are still counted
# in the database) and an idle timeout long enough to hold the idle connections.
# Not part of CI. Sections 3 and 4 run a private PostgreSQL cluster in the work folder (scripts/postgres.sh).
# Usage: bench/server_load.sh [--duration S] [--out FILE] [--accounts N]
#          [--board-players N] [--wrk-threads N] [--server-threads N] [--idle N]
#          [--wal-seconds S] [--no-postgresql] [--no-sqlite] [--no-loads] [--no-board]
#          [--no-idle] [--no-wal] [--no-flood] [--server BIN] [--ceiling BIN]
#          [--postgresql-query Q]
# --no-loads leaves out sections 2 and 3, --no-board section 4, --no-idle the
# loads beside idle connections, --no-wal section 5, --no-flood section 6,
# --no-postgresql every PostgreSQL part, --no-sqlite every SQLite part.
# --postgresql-query adds the server's settings to the PostgreSQL URL, e.g. "pool=16&write_lanes=2".
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
WRK_DIR=$ROOT/bench/wrk
SERVER=$ROOT/build/bin/callbreak-server
CEILING=$ROOT/build/bin/callbreak-http-ceiling
OUT=$ROOT/bench/server_load.txt
DURATION=10
CONNECTIONS=64
CORES=$(nproc)
WRK_THREADS=$(( CORES / 2 > 1 ? CORES / 2 : 1 ))
SERVER_THREADS=""
ACCOUNTS=1000
BOARD_PLAYERS=1000000
AMOUNT=7
WITH_POSTGRESQL=1
WITH_SQLITE=1
WITH_BOARD=1
WITH_LOADS=1
WITH_IDLE=1
WITH_WAL=1
WITH_FLOOD=1
IDLE=10000
WAL_SECONDS=60
STATISTIC=BronzeOne
PG_QUERY=""
# wrk leaves an answer slower than its timeout out of the percentiles (counting
# it as a timeout): long enough that the tail stays in p99.
WRK_TIMEOUT=30

usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; }
fail() { echo "server_load.sh: $*" >&2; exit 1; }

while [ $# -gt 0 ]; do
  case "$1" in
    --duration) DURATION=${2:?}; shift 2 ;;
    --out) OUT=${2:?}; shift 2 ;;
    --accounts) ACCOUNTS=${2:?}; shift 2 ;;
    --board-players) BOARD_PLAYERS=${2:?}; shift 2 ;;
    --wrk-threads) WRK_THREADS=${2:?}; shift 2 ;;
    --server-threads) SERVER_THREADS=${2:?}; shift 2 ;;
    --no-postgresql) WITH_POSTGRESQL=0; shift ;;
    --no-sqlite) WITH_SQLITE=0; shift ;;
    --no-board) WITH_BOARD=0; shift ;;
    --no-loads) WITH_LOADS=0; shift ;;
    --no-idle) WITH_IDLE=0; shift ;;
    --no-wal) WITH_WAL=0; shift ;;
    --no-flood) WITH_FLOOD=0; shift ;;
    --idle) IDLE=${2:?}; shift 2 ;;
    --wal-seconds) WAL_SECONDS=${2:?}; shift 2 ;;
    --server) SERVER=${2:?}; shift 2 ;;
    --ceiling) CEILING=${2:?}; shift 2 ;;
    --postgresql-query) PG_QUERY=${2:?}; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
for number in "$DURATION" "$ACCOUNTS" "$BOARD_PLAYERS" "$WRK_THREADS" "$IDLE" "$WAL_SECONDS" ${SERVER_THREADS:+"$SERVER_THREADS"}; do
  [[ "$number" =~ ^[1-9][0-9]*$ ]] || fail "'$number' is not a positive whole number"
done
[ "$BOARD_PLAYERS" -ge 3 ] || fail "--board-players needs at least 3"

command -v wrk >/dev/null || fail "wrk is missing (apt-get install wrk)"
command -v curl >/dev/null || fail "curl is missing"
command -v python3 >/dev/null || fail "python3 is missing (it logs the accounts in and writes the big board)"
[ -x "$SERVER" ] || fail "no server at $SERVER: cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build -j 8 --target callbreak-server"
[ -x "$CEILING" ] || fail "no ceiling program at $CEILING: cmake --build build -j 8 --target callbreak-http-ceiling"
for script in accounts.lua report.lua read.lua plain.lua; do
  [ -f "$WRK_DIR/$script" ] || fail "missing $WRK_DIR/$script"
done
if [ "$WITH_POSTGRESQL" = 1 ]; then
  command -v psql >/dev/null || fail "psql is missing (PostgreSQL's client); pass --no-postgresql to skip it"
fi

# The server's options that raise the limits out of the loads' way, and hold idle connections for the whole run.
# A hundred million a minute (the big board's loads read with one token):
# with PostgreSQL the limits are still counted in the database, a busy
# account's admissions taken a few at a time (see server/PostgresRequestLimits.h).
LIMITS=(--limit-statistic-updates 100000000/60 --limit-profile-updates 100000000/60 --limit-reads 100000000/60
        --limit-analytics-batches 100000000/60 --limit-new-accounts 100000000/60 --idle-timeout 3600)
# The idle connections take a file each, in the holder and in the servers.
ulimit -n "$(ulimit -Hn)"
[ "$(ulimit -n)" -gt $(( IDLE + 1000 )) ] || fail "the open-file limit ($(ulimit -n)) is too low for $IDLE idle connections"
# The request threads of the server, and so of the ceiling.
SERVER_THREADS_ARGS=()
[ -n "$SERVER_THREADS" ] && SERVER_THREADS_ARGS=(--threads "$SERVER_THREADS")

WORK=$(mktemp -d "${TMPDIR:-/tmp}/callbreak-server-load-XXXXXX")
# The private cluster's owner (postgres, when run as root) passes through to its folder inside.
chmod 711 "$WORK"
PIDS=()
# The name of each program started by start_listener, by pid.
declare -A NAMES=()
# The pids of the server processes under load, checked after each load.
SERVING=""
PG_DATABASE=""
MONTH=$(date -u +%Y-%m)
SUMMARY=$WORK/summary.txt
: >"$SUMMARY"

cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  if [ -n "$PG_DATABASE" ]; then
    "$ROOT/scripts/postgres.sh" stop >/dev/null 2>&1 || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# SQL on the run's private cluster (scripts/postgres.sh), as its owner.
pg_sql() { "$ROOT/scripts/postgres.sh" psql -q -v ON_ERROR_STOP=1 "$@"; }

# Starts a program that prints "listening on ADDR:PORT" when ready; sets
# STARTED_PID and STARTED_URL. Stops the run when it exits, is slow or listens
# anywhere but on loopback.
start_listener() {
  local name=$1 line="" address
  shift
  "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
  STARTED_PID=$!
  PIDS+=("$STARTED_PID")
  NAMES[$STARTED_PID]=$name
  for _ in $(seq 1 600); do
    line=$(grep -m 1 '^listening on ' "$WORK/$name.out" || true)
    [ -n "$line" ] && break
    kill -0 "$STARTED_PID" 2>/dev/null || { tail -n 20 "$WORK/$name.err" >&2; fail "$name exited before it listened"; }
    sleep 0.05
  done
  [ -n "$line" ] || fail "$name did not print 'listening on' within 30 s"
  address=${line#listening on }
  case "$address" in
    127.*:*|localhost:*|\[::1\]:*) ;;
    *) fail "$name listens on $address, not on loopback: refusing to load it" ;;
  esac
  STARTED_URL="http://$address"
}

# Stops a program started by start_listener.
stop_listener() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Starts the backend on a store; the rest of the arguments are extra options.
start_server() {
  local name=$1 store=$2
  shift 2
  start_listener "$name" "$SERVER" --listen 127.0.0.1:0 --store "$store" "${SERVER_THREADS_ARGS[@]}" "${LIMITS[@]}" \
    --metrics-listen 127.0.0.1:0 --log-file "$WORK/$name.log" "$@"
  METRICS[$STARTED_PID]=http://$(sed -n 's|.* metrics on \(.*\)/metrics$|\1|p' "$WORK/$name.log" | head -n 1)/metrics
}

# Where each server answers /metrics, by pid.
declare -A METRICS=()

# The open connections a server counts now (its /metrics). Arguments: PID
open_connections() {
  curl -sS "${METRICS[$1]}" | awk '$1 == "callbreak_http_open_connections" { print $2 }'
}

# Opens COUNT idle connections spread over the URLs and holds them open in
# the background (its pid in IDLE_PID) until stopped. Arguments: COUNT "URL [URL]"
hold_idle() {
  python3 - "$@" >"$WORK/idle.out" 2>&1 <<'PY' &
import asyncio, sys, urllib.parse
count, urls = int(sys.argv[1]), sys.argv[2].split()
targets = [urllib.parse.urlsplit(url) for url in urls]

async def main():
    held = []
    for start in range(0, count, 500):
        opened = await asyncio.gather(*(asyncio.open_connection(targets[i % len(targets)].hostname,
                                                                  targets[i % len(targets)].port)
                                        for i in range(start, min(count, start + 500))))
        held += opened
    print("holding", len(held), flush=True)
    await asyncio.Event().wait()

asyncio.run(main())
PY
  IDLE_PID=$!
  PIDS+=("$IDLE_PID")
  for _ in $(seq 1 600); do
    grep -q '^holding ' "$WORK/idle.out" 2>/dev/null && return 0
    kill -0 "$IDLE_PID" 2>/dev/null || { cat "$WORK/idle.out" >&2; fail "the idle connections could not be opened"; }
    sleep 0.1
  done
  fail "the idle connections were not open within 60 s"
}

stop_idle() {
  kill "$IDLE_PID" 2>/dev/null || true
  wait "$IDLE_PID" 2>/dev/null || true
}

# The resident memory of a process in MiB.
rss_mib() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# The value of key=... in a wrk-result line.
field() { sed -n "s/.* $2=\([^ ]*\).*/\1/p" <<<"$1"; }

# Starts wrk for DURATION in the background (its pid in STARTED_PID), its
# report going to $WORK/LABEL.wrk. Arguments: LABEL CONNECTIONS URL SCRIPT [SCRIPT ARGS...]
start_wrk() {
  local label=$1 connections=$2 url=$3 script=$4 threads=$WRK_THREADS
  shift 4
  [ "$threads" -gt "$connections" ] && threads=$connections
  wrk -t "$threads" -c "$connections" -d "${DURATION}s" --timeout "${WRK_TIMEOUT}s" --latency -s "$WRK_DIR/$script" "$url" -- "$@" \
    >"$WORK/$label.wrk" 2>&1 &
  STARTED_PID=$!
  PIDS+=("$STARTED_PID")
}

# Waits for a wrk started by start_wrk and sets WRK_RESULT to its result line.
# Arguments: LABEL PID
finish_wrk() {
  wait "$2" || { cat "$WORK/$1.wrk" >&2; fail "wrk failed for $1"; }
  WRK_RESULT=$(grep -m 1 '^wrk-result ' "$WORK/$1.wrk") || { cat "$WORK/$1.wrk" >&2; fail "wrk printed no result for $1"; }
}

# Runs one load on one target (the whole connection count), or on two at once
# (half the connections each; %PART% in a script argument becomes the target's
# number, so that their report ids differ); prints the reports and sets RESULT
# to a combined result line: requests, rates and counts summed, the worse p50/p99.
# Arguments: LABEL "URL [URL]" SCRIPT [SCRIPT ARGS...]
load() {
  local label=$1 urls=($2) script=$3 i pids=() lines=()
  shift 3
  echo
  echo "== $label (${DURATION} s, $CONNECTIONS connections over ${#urls[@]} server process(es))"
  local share=$(( CONNECTIONS / ${#urls[@]} ))
  LOAD_AVERAGE=$(cut -d ' ' -f 1 /proc/loadavg)
  for i in "${!urls[@]}"; do
    start_wrk "$label.$i" "$share" "${urls[$i]}" "$script" "${@//%PART%/$i}"
    pids+=("$STARTED_PID")
  done
  for i in "${!pids[@]}"; do
    finish_wrk "$label.$i" "${pids[$i]}"
    lines+=("$WRK_RESULT")
    sed -n '/^Running/,/^Transfer/p' "$WORK/$label.$i.wrk"
  done
  local pid
  for pid in $SERVING; do
    kill -0 "$pid" 2>/dev/null || { tail -n 20 "$WORK/${NAMES[$pid]}.err" >&2; fail "${NAMES[$pid]} exited during $label"; }
  done
  RESULT=$(printf '%s\n' "${lines[@]}" | awk '
    { for (i = 2; i <= NF; i++) { split($i, kv, "="); k = kv[1]; v = kv[2] + 0
        if (k == "p50_us" || k == "p99_us" || k == "seconds") { if (v > m[k]) m[k] = v } else s[k] += v
        if (!(k in seen)) { seen[k] = 1; order[++n] = k } } }
    END { line = "wrk-result"
      for (i = 1; i <= n; i++) { k = order[i]; line = line " " k "=" ((k in m) ? m[k] : s[k]) }
      print line }')
}

# Adds a row to the summary from RESULT, with its target and a verdict that
# says by how much a missed target was missed.
# Arguments: LOAD STORE TARGET_RPS|- TARGET_P99_MS|- [NOTE]
record() {
  local what=$1 store=$2 target_rps=$3 target_p99=$4 note=${5:-} socket target="-" verdict
  socket=$(( $(field "$RESULT" connect_errors) + $(field "$RESULT" read_errors) + $(field "$RESULT" write_errors) + $(field "$RESULT" timeouts) ))
  if [ "$target_rps" != - ] && [ "$target_p99" != - ]; then
    target=">= $target_rps/s, p99 < $target_p99 ms"
  elif [ "$target_rps" != - ]; then
    target=">= $target_rps/s"
  elif [ "$target_p99" != - ]; then
    target="p99 < $target_p99 ms"
  fi
  verdict=$(awk -v r="$(field "$RESULT" rps)" -v p="$(field "$RESULT" p99_us)" -v tr="$target_rps" -v tp="$target_p99" \
      -v bad="$(field "$RESULT" non2xx)" -v lost="$socket" 'BEGIN {
    v = ""
    if (tr != "-" && r < tr) v = v sprintf("rate %.0f%% short; ", (tr - r) / tr * 100)
    if (tp != "-" && p / 1000 >= tp) v = v sprintf("p99 %.2f ms over; ", p / 1000 - tp)
    if (bad > 0) v = v "non-2xx answers; "
    if (lost > 0) v = v "socket errors; "
    sub(/; $/, "", v)
    if (v == "") v = (tr == "-" && tp == "-") ? "-" : "met"
    print v }')
  awk -v what="$what" -v store="$store" -v r="$(field "$RESULT" rps)" -v p50="$(field "$RESULT" p50_us)" \
      -v p99="$(field "$RESULT" p99_us)" -v bad="$(field "$RESULT" non2xx)" -v lost="$socket" -v target="$target" \
      -v verdict="$verdict${note:+ ($note)}" -v busy="$LOAD_AVERAGE" 'BEGIN {
    printf "%s\t%s\t%.0f\t%.2f\t%.2f\t%d\t%d\t%s\t%s\t%s\n", what, store, r, p50 / 1000, p99 / 1000, bad, lost, target, verdict, busy }' \
    >>"$SUMMARY"
}

# Adds a line of free text under the table.
note() { echo "$*" | tee -a "$WORK/notes.txt"; }

# Logs in COUNT devices named PREFIX-NNNNNNNN at URL (eight at a time) and
# writes their tokens, one a line, to FILE. Arguments: URL COUNT PREFIX FILE
login_devices() {
  python3 - "$@" <<'PY'
import concurrent.futures, http.client, json, sys, urllib.parse
url, count, prefix, path = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
address = urllib.parse.urlsplit(url)

def log_in(numbers):
    connection = http.client.HTTPConnection(address.hostname, address.port, timeout=30)
    tokens = []
    for number in numbers:
        body = json.dumps({"device_id": "%s-%08d" % (prefix, number), "create": True})
        connection.request("POST", "/v1/login/device", body, {"Content-Type": "application/json"})
        answer = connection.getresponse()
        text = answer.read()
        if answer.status != 200:
            sys.exit("login of device %d answered %d: %s" % (number, answer.status, text[:200]))
        tokens.append(json.loads(text)["token"])
    return tokens

parts = [range(i, count, 8) for i in range(8)]
with concurrent.futures.ThreadPoolExecutor(8) as pool:
    results = list(pool.map(log_in, parts))
tokens = [None] * count
for part, found in zip(parts, results):
    for number, token in zip(part, found):
        tokens[number] = token
with open(path, "w") as out:
    out.write("\n".join(tokens) + "\n")
PY
}

# Logs in one device; prints "PLAYER_ID TOKEN CREATED". Arguments: URL DEVICE_ID
login_one() {
  curl -sS --fail-with-body -H 'Content-Type: application/json' \
    -d "{\"device_id\": \"$2\", \"create\": false}" "$1/v1/login/device" |
    python3 -c 'import json, sys; a = json.load(sys.stdin); print(a["player_id"], a["token"], str(a["created"]).lower())'
}

# The board's total and its number of players, read through the API a page
# of 100 at a time. Prints "TOTAL PLAYERS". Arguments: URL TOKEN STATISTIC
board_total() {
  python3 - "$@" <<'PY'
import http.client, json, sys, urllib.parse
url, token, statistic = sys.argv[1], sys.argv[2], sys.argv[3]
address = urllib.parse.urlsplit(url)
connection = http.client.HTTPConnection(address.hostname, address.port, timeout=30)
total = players = 0
while True:
    connection.request("GET", "/v1/leaderboards/%s?start=%d&max=100" % (statistic, players),
                       headers={"Authorization": "Bearer " + token})
    answer = connection.getresponse()
    text = answer.read()
    if answer.status != 200:
        sys.exit("the board answered %d: %s" % (answer.status, text[:200]))
    entries = json.loads(text)["entries"]
    if not entries:
        break
    total += sum(entry["value"] for entry in entries)
    players += len(entries)
print(total, players)
PY
}

# Checks that the board holds exactly what the server acknowledged: at least
# every applied increment, at most every one sent (a request still in flight
# when wrk stopped may have been applied without wrk seeing the answer).
# Arguments: LABEL URL TOKEN [2: the second load on the board, after the first]
check_total() {
  local label=$1 applied sent total players
  applied=$(( $(field "$RESULT" applied) + ${4:+$FIRST_APPLIED} + 0 ))
  sent=$(( $(field "$RESULT" sent) + ${4:+$FIRST_SENT} + 0 ))
  FIRST_APPLIED=$applied FIRST_SENT=$sent
  read -r total players < <(board_total "$2" "$3" "$STATISTIC") || fail "could not read the board for $label"
  local stored=$(( total / AMOUNT ))
  if [ $(( total % AMOUNT )) -ne 0 ] || [ "$stored" -lt "$applied" ] || [ "$stored" -gt "$sent" ]; then
    note "$label: TOTAL CHECK FAILED: the board holds $total over $players players = $stored increments of $AMOUNT;" \
      "the server acknowledged $applied as applied, wrk sent $sent"
    TOTAL_FAILED=1
  else
    note "$label: total check passed: the board holds $total over $players players = $stored increments of $AMOUNT;" \
      "acknowledged as applied $applied, sent $sent ($(( stored - applied )) applied while in flight at the stop)"
  fi
  local repeated
  repeated=$(field "$RESULT" repeated)
  [ "${repeated:-0}" -eq 0 ] || { note "$label: $repeated fresh report ids were answered applied=false"; TOTAL_FAILED=1; }
}
TOTAL_FAILED=0

# Both loads on a store, served by the listed URLs, then the total check;
# each again beside the idle connections. Arguments: STORE_NAME "URL [URL]"
# INCREMENTS_TARGET READS_TARGET
store_loads() {
  local store=$1 urls=$2 first=${2%% *} tokens=$WORK/$1.tokens increments=$3 reads=$4 base
  echo
  echo "Logging in $ACCOUNTS devices on $store ..."
  login_devices "$first" "$ACCOUNTS" "bench-$store" "$tokens"
  load "increments-$store" "$urls" report.lua "$tokens" "$STATISTIC" "$AMOUNT" "$store-%PART%"
  record "increments (durable)" "$store" "$increments" - "spread over $ACCOUNTS accounts"
  check_total "increments-$store" "$first" "$(head -n 1 "$tokens")"
  base=$(field "$RESULT" rps)
  if [ "$WITH_IDLE" = 1 ]; then
    beside_idle "$urls" "increments-idle-$store" report.lua "$tokens" "$STATISTIC" "$AMOUNT" "$store-idle-%PART%"
    record "increments, $IDLE idle beside" "$store" "$(awk -v r="$base" 'BEGIN { printf "%.0f", r * 0.9 }')" - \
      "$IDLE_NOTE; $(awk -v a="$(field "$RESULT" rps)" -v b="$base" 'BEGIN { printf "%.0f%%", a / b * 100 }') of the rate without"
    check_total "increments-$store" "$first" "$(head -n 1 "$tokens")" 2
  fi
  load "top30-$store" "$urls" read.lua "$tokens" "/v1/leaderboards/$STATISTIC?start=0&max=30"
  record "top-30 reads" "$store" "$reads" 5
  base=$(field "$RESULT" rps)
  if [ "$WITH_IDLE" = 1 ]; then
    beside_idle "$urls" "top30-idle-$store" read.lua "$tokens" "/v1/leaderboards/$STATISTIC?start=0&max=30"
    record "top-30 reads, $IDLE idle beside" "$store" "$(awk -v r="$base" 'BEGIN { printf "%.0f", r * 0.9 }')" 5 \
      "$IDLE_NOTE; $(awk -v a="$(field "$RESULT" rps)" -v b="$base" 'BEGIN { printf "%.0f%%", a / b * 100 }') of the rate without"
  fi
}

# One load beside IDLE idle connections held open to the servers; IDLE_NOTE
# tells how many the servers counted open during it. Arguments: "URL [URL]" LABEL SCRIPT [ARGS...]
beside_idle() {
  local urls=$1 label=$2 pid counted=0
  shift 2
  hold_idle "$IDLE" "$urls"
  for pid in $SERVING; do counted=$(( counted + $(open_connections "$pid") )); done
  load "$label" "$urls" "$@"
  stop_idle
  IDLE_NOTE="the servers counted $counted connections open"
}

# The run's own PostgreSQL cluster in its work folder, and a fresh database
# owned by the servers' role; sets PG_URL.
start_postgresql() {
  export CALLBREAK_PG_DIR=$WORK/postgres
  "$ROOT/scripts/postgres.sh" start >/dev/null || fail "scripts/postgres.sh start failed"
  local base
  base=$("$ROOT/scripts/postgres.sh" url)
  PG_DATABASE=callbreak_load_$$_$RANDOM
  PG_ROLE=$(sed 's|^postgresql://\([^:@/]*\).*|\1|' <<<"$base")
  pg_sql -c "create database $PG_DATABASE owner $PG_ROLE" || fail "could not make the database $PG_DATABASE"
  PG_URL=${base%/*}/$PG_DATABASE${PG_QUERY:+?$PG_QUERY}
}

# A fresh database for the big board (the loads' one is dropped).
fresh_postgresql_database() {
  pg_sql -c "drop database if exists $PG_DATABASE"
  pg_sql -c "create database $PG_DATABASE owner $PG_ROLE"
}

# The device of a player of the big board: player N (1 to BOARD_PLAYERS) has
# the value N on it, so its position is BOARD_PLAYERS - N.
board_device() { printf 'bench-board-%08d' "$1"; }

# Writes the big board into a SQLite store file made by the server: players
# 1 to COUNT with their device's hash, a name and an address, and the value N
# for player N in this month's board. Arguments: sqlite:PATH COUNT
seed_sqlite_board() {
  python3 - "${1#sqlite:}" "$2" "$MONTH" "$STATISTIC" <<'PY'
import hashlib, sqlite3, sys, time
path, count, month, statistic = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
now = int(time.time() * 1000)
# No journal while the file is filled (nothing else has it open); WAL again after.
db = sqlite3.connect(path, isolation_level=None)
db.execute("PRAGMA journal_mode=OFF")
db.execute("PRAGMA synchronous=OFF")
db.execute("PRAGMA cache_size=-1000000")
db.execute("BEGIN")
db.executemany(
    "INSERT INTO accounts (id, device_hash, display_name, contact_email, created) VALUES (?, ?, ?, ?, ?)",
    ((n, hashlib.sha256(b"bench-board-%08d" % n).hexdigest().encode(), "Player %d" % n,
      "%d|@players.callbreak.invalid" % (n % 40), now) for n in range(1, count + 1)))
db.executemany(
    "INSERT INTO statistics (statistic, month, player, value, reached_order) VALUES (?, ?, ?, ?, ?)",
    ((statistic, month, n, n, n) for n in range(1, count + 1)))
db.execute("COMMIT")
if db.execute("PRAGMA journal_mode=WAL").fetchone()[0] != "wal":
    sys.exit("the store file did not go back to WAL")
db.close()
PY
}

# The same board written into the PostgreSQL database by SQL alone (the
# device hash is the hex text of the SHA-256, kept as its bytes), the
# sequences moved past it. Arguments: URL COUNT
seed_postgresql_board() {
  pg_sql -d "$PG_DATABASE" >/dev/null <<SQL
BEGIN;
INSERT INTO accounts (id, device_hash, display_name, contact_email)
  SELECT n, convert_to(encode(sha256(convert_to('bench-board-' || lpad(n::text, 8, '0'), 'UTF8')), 'hex'), 'UTF8'),
         'Player ' || n, (n % 40) || '|@players.callbreak.invalid'
  FROM generate_series(1, $2) AS n;
SELECT setval(pg_get_serial_sequence('accounts', 'id'), $2);
INSERT INTO statistics (statistic, month, player, value, reached_order)
  SELECT '$STATISTIC', '$MONTH', n, n, n FROM generate_series(1, $2) AS n;
SELECT setval('statistic_reached_order', $2);
COMMIT;
ANALYZE;
SQL
}

# The big board on one store: the schema made by a first start of the server,
# the players written into it directly, then the loads on one server process.
# Arguments: STORE_NAME STORE_OPTION SEED_FUNCTION
big_board() {
  local store=$1 store_option=$2 seed=$3 middle=$(( BOARD_PLAYERS / 2 ))
  local label="board-$store" started seconds
  echo
  echo "== $store: one board of $BOARD_PLAYERS players"
  start_server "$label-schema" "$store_option"
  stop_listener "$STARTED_PID"
  started=$(date +%s.%N)
  "$seed" "$store_option" "$BOARD_PLAYERS"
  seconds=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  start_server "$label" "$store_option"
  local pid=$STARTED_PID url=$STARTED_URL rss_started rss_loaded rss_end player token created
  SERVING=$pid
  rss_started=$(rss_mib "$pid")
  read -r player token created < <(login_one "$url" "$(board_device "$middle")") || fail "the middle player of the $store board could not log in"
  [ "$created" = false ] || fail "the middle player's device of the $store board made a new account: the seeded accounts were not found"
  echo "$token" >"$WORK/$label.token"
  local first answer
  first=$(curl -sS -o "$WORK/$label.first.json" -w '%{http_code} %{time_total}' -H "Authorization: Bearer $token" \
    "$url/v1/leaderboards/$STATISTIC/around-me?max=1")
  [ "${first%% *}" = 200 ] || fail "the first around-me read on the $store board answered ${first%% *}: $(head -c 200 "$WORK/$label.first.json")"
  answer=$(python3 -c 'import json, sys; e = json.load(open(sys.argv[1]))["entries"][0]; print(e["player_id"], e["position"], e["value"])' \
    "$WORK/$label.first.json")
  [ "$answer" = "$player $(( BOARD_PLAYERS - middle )) $middle" ] ||
    fail "around-me on the $store board answered player/position/value $answer, expected $player $(( BOARD_PLAYERS - middle )) $middle"
  rss_loaded=$(rss_mib "$pid")
  load "around-me-$store" "$url" read.lua "$WORK/$label.token" "/v1/leaderboards/$STATISTIC/around-me?max=1"
  record "around-me, board of $BOARD_PLAYERS" "$store" - - "one token"
  load "top30-big-$store" "$url" read.lua "$WORK/$label.token" "/v1/leaderboards/$STATISTIC?start=0&max=30"
  record "top-30, board of $BOARD_PLAYERS" "$store" 30000 5 "one token"
  rss_end=$(rss_mib "$pid")
  stop_listener "$pid"
  note "$store board of $BOARD_PLAYERS players: written in $seconds s; the first around-me read (loads the rank index)" \
    "took $(awk -v t="${first#* }" 'BEGIN { printf "%.0f", t * 1000 }') ms; server RSS $rss_started MiB at start," \
    "$rss_loaded MiB after the first read, $rss_end MiB after the loads"
}

START_LOAD=$(cut -d ' ' -f 1 /proc/loadavg)
echo "Backend load on $(hostname): $CORES cores, wrk with $WRK_THREADS threads, $CONNECTIONS connections, ${DURATION} s a load"
echo "server: $SERVER ${SERVER_THREADS_ARGS[*]}"
echo "per-account limits raised for the loads: ${LIMITS[*]}"

# 1. The ceiling.
start_listener ceiling "$CEILING" --listen 127.0.0.1:0 "${SERVER_THREADS_ARGS[@]}"
SERVING=$STARTED_PID
load ceiling "$STARTED_URL/" plain.lua
record "ceiling GET / {}" "-" - -
CEILING_RPS=$(field "$RESULT" rps)
stop_listener "$STARTED_PID"

# 2. SQLite, one process.
if [ "$WITH_SQLITE" = 1 ] && [ "$WITH_LOADS" = 1 ]; then
  start_server sqlite "sqlite:$WORK/load.sqlite"
  SERVING=$STARTED_PID
  store_loads sqlite "$STARTED_URL" 25000 80000
  stop_listener "$STARTED_PID"
fi

[ "$WITH_POSTGRESQL" = 1 ] && start_postgresql

# 3. PostgreSQL, two processes on one database.
if [ "$WITH_POSTGRESQL" = 1 ] && [ "$WITH_LOADS" = 1 ]; then
  start_server postgresql-a "$PG_URL"
  url_a=$STARTED_URL pid_a=$STARTED_PID
  start_server postgresql-b "$PG_URL"
  url_b=$STARTED_URL pid_b=$STARTED_PID
  SERVING="$pid_a $pid_b"
  store_loads postgresql "$url_a $url_b" 20000 30000
  stop_listener "$pid_a"
  stop_listener "$pid_b"
fi

# 4. The big board on each store.
if [ "$WITH_BOARD" = 1 ]; then
  [ "$WITH_SQLITE" = 1 ] && big_board sqlite "sqlite:$WORK/board.sqlite" seed_sqlite_board
  if [ "$WITH_POSTGRESQL" = 1 ]; then
    fresh_postgresql_database
    big_board postgresql "$PG_URL" seed_postgresql_board
  fi
fi

# 5. SQLite's write-ahead log under a long increment load, sampled twice a second.
if [ "$WITH_SQLITE" = 1 ] && [ "$WITH_WAL" = 1 ]; then
  start_server wal "sqlite:$WORK/wal.sqlite"
  SERVING=$STARTED_PID
  wal_url=$STARTED_URL
  echo
  echo "Logging in $ACCOUNTS devices for the write-ahead log's load ..."
  login_devices "$wal_url" "$ACCOUNTS" "bench-wal" "$WORK/wal.tokens"
  ( while :; do stat -c %s "$WORK/wal.sqlite-wal" 2>/dev/null || echo 0; sleep 0.5; done ) >"$WORK/wal.sizes" &
  wal_sampler=$!
  PIDS+=("$wal_sampler")
  saved_duration=$DURATION
  DURATION=$WAL_SECONDS
  load "increments-wal" "$wal_url" report.lua "$WORK/wal.tokens" "$STATISTIC" "$AMOUNT" "wal-%PART%"
  DURATION=$saved_duration
  record "increments, ${WAL_SECONDS} s (the log's load)" sqlite 25000 -
  kill "$wal_sampler" 2>/dev/null || true
  wait "$wal_sampler" 2>/dev/null || true
  largest=$(sort -n "$WORK/wal.sizes" | tail -n 1)
  sleep 3
  after=$(stat -c %s "$WORK/wal.sqlite-wal" 2>/dev/null || echo 0)
  note "SQLite write-ahead log during ${WAL_SECONDS} s of increments: at most $(awk -v b="$largest" 'BEGIN { printf "%.1f", b / 1048576 }') MiB" \
    "(sampled twice a second), $(awk -v b="$after" 'BEGIN { printf "%.1f", b / 1048576 }') MiB 3 s after the load;" \
    "the database file $(awk -v b="$(stat -c %s "$WORK/wal.sqlite")" 'BEGIN { printf "%.1f", b / 1048576 }') MiB"
  stop_listener "$STARTED_PID"
fi

# 6. A flood of headers on a SQLite server: its memory before, at its largest during, and after.
if [ "$WITH_SQLITE" = 1 ] && [ "$WITH_FLOOD" = 1 ]; then
  start_server flood "sqlite:$WORK/flood.sqlite"
  flood_pid=$STARTED_PID
  flood_url=$STARTED_URL
  curl -sS -o /dev/null "$flood_url/healthz"
  rss_before=$(rss_mib "$flood_pid")
  python3 - "$flood_url" >"$WORK/flood.out" 2>&1 <<'PY' &
import socket, sys, threading, urllib.parse
address = urllib.parse.urlsplit(sys.argv[1])
lines = b"".join(b"X-Flood-%06d: %s\r\n" % (n, b"f" * 40) for n in range(20000))
answers = []

def flood():
    sent = 0
    with socket.create_connection((address.hostname, address.port)) as connection:
        try:
            connection.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n")
            while sent < 64 << 20:
                connection.sendall(lines)
                sent += len(lines)
        except OSError:
            pass
        try:
            answers.append(connection.recv(64).split(b"\r\n")[0].decode() or "(closed)")
        except OSError as error:
            answers.append("(%s)" % error.strerror)

threads = [threading.Thread(target=flood) for _ in range(8)]
for thread in threads:
    thread.start()
for thread in threads:
    thread.join()
print("answers:", "; ".join(answers))
PY
  flooder=$!
  PIDS+=("$flooder")
  rss_peak=$rss_before
  while kill -0 "$flooder" 2>/dev/null; do
    now=$(rss_mib "$flood_pid")
    rss_peak=$(awk -v a="$now" -v b="$rss_peak" 'BEGIN { print (a > b ? a : b) }')
    sleep 0.02
  done
  wait "$flooder" || true
  sleep 1
  rss_after=$(rss_mib "$flood_pid")
  curl -sS -o /dev/null -w '' "$flood_url/healthz" || fail "the server did not answer after the flood"
  note "header flood (8 clients, up to 64 MiB of header lines each): server RSS $rss_before MiB before," \
    "at most $rss_peak MiB during, $rss_after MiB after; $(cat "$WORK/flood.out")"
  stop_listener "$flood_pid"
fi

# The summary, on the terminal and in the --out file.
{
  echo
  echo "Backend load, $(date -u +%Y-%m-%dT%H:%M:%SZ): $CORES cores; wrk $WRK_THREADS threads, $CONNECTIONS connections, ${DURATION} s a load"
  if [ -n "$SERVER_THREADS" ]; then
    echo "server and ceiling: $SERVER_THREADS request threads (--server-threads)"
  else
    echo "server and ceiling: $(( 4 * CORES > 128 ? 4 * CORES : 128 )) API workers (the server's default: four times the hardware threads, at least 128) and its default I/O threads"
  fi
  echo "per-account limits raised for the loads: ${LIMITS[*]}"
  awk -v start="$START_LOAD" -v cores="$CORES" 'BEGIN { if (start > cores / 2)
    printf "the machine was busy before the run (1-minute load average %s on %d cores): rates are low, tails long\n", start, cores }' 
  echo "ceiling: the server's HTTP front alone (callbreak-http-ceiling), same threads; load1: the machine's 1-minute load average as the load began;"
  echo "sockerr: wrk's socket errors and answers slower than ${WRK_TIMEOUT} s (left out of p50/p99)"
  echo
  awk -F '\t' -v ceiling="$CEILING_RPS" '
    BEGIN { printf "%-34s %-11s %9s %8s %8s %7s %7s %8s %6s  %-28s %s\n", "load", "store", "req/s", "p50 ms", "p99 ms",
                   "non2xx", "sockerr", "ceiling", "load1", "target", "verdict" }
    { printf "%-34s %-11s %9s %8s %8s %7s %7s %8s %6s  %-28s %s\n", $1, $2, $3, $4, $5, $6, $7,
             (ceiling > 0 ? sprintf("%.0f%%", $3 / ceiling * 100) : "-"), $10, $8, $9 }' "$SUMMARY"
  echo
  [ -f "$WORK/notes.txt" ] && cat "$WORK/notes.txt"
} | tee "$OUT"
echo "(written to $OUT)"
[ "$TOTAL_FAILED" = 0 ] || fail "a total check failed: the server acknowledged writes that the board does not hold"
