# The pieces the backend's load scripts share (bench/server_load.sh,
# bench/server_ab.sh): a work folder cleaned up at the end, programs that
# listen on loopback, wrk loads on one or two server processes, logged-in
# accounts, idle connections held open, and the run's private PostgreSQL.
# Sourced, not run. The caller sets ROOT, WRK_DIR, SERVER,
# SERVER_THREADS_ARGS, DURATION, CONNECTIONS, WRK_THREADS, WRK_TIMEOUT and
# PG_QUERY, and defines fail.

# Makes the run's work folder WORK (its name starting with PREFIX) and
# removes it, with every program started, when the script ends. Arguments: PREFIX
make_work() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/callbreak-$1-XXXXXX")
  # The private cluster's owner (postgres, when run as root) passes through to its folder inside.
  chmod 711 "$WORK"
  trap cleanup EXIT
  trap 'exit 130' INT TERM
}

# The server's options that raise the limits out of the loads' way, and hold idle connections for the whole run.
# A hundred million a minute (the big board's loads read with one token):
# with PostgreSQL the limits are still counted in the database, a busy
# account's admissions taken a few at a time (see server/PostgresRequestLimits.h).
LIMITS=(--limit-statistic-updates 100000000/60 --limit-profile-updates 100000000/60 --limit-reads 100000000/60
        --limit-analytics-batches 100000000/60 --limit-new-accounts 100000000/60 --idle-timeout 3600)

PIDS=()
# The name of each program started by start_listener, by pid.
declare -A NAMES=()
# The pids of the server processes under load, checked after each load.
SERVING=""
PG_DATABASE=""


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
    line=$(grep -s -m 1 '^listening on ' "$WORK/$name.out" || true)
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

# The CPU time (user and system, in clock ticks) the processes have used so far. Arguments: PID...
cpu_ticks() {
  local pid total=0 stat
  for pid in "$@"; do
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
    stat=${stat##*) }
    total=$(( total + $(awk '{ print $12 + $13 }' <<<"$stat") ))
  done
  echo "$total"
}

# The processes of the run's private PostgreSQL: its postmaster and every backend.
postgresql_pids() {
  local postmaster
  [ -n "${CALLBREAK_PG_DIR:-}" ] || return 0
  postmaster=$(head -n 1 "$CALLBREAK_PG_DIR/data/postmaster.pid" 2>/dev/null) || return 0
  echo "$postmaster" $(pgrep -P "$postmaster")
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
  "$ROOT/scripts/postgres.sh" start >/dev/null || {
    tail -n 20 "$CALLBREAK_PG_DIR/server.log" >&2 2>/dev/null
    fail "scripts/postgres.sh start failed"
  }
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
