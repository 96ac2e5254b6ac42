#!/usr/bin/env bash
# Two or more builds (or settings) of the backend under one load, taking
# turns in one run, so that their figures are measured side by side: on this
# shared machine only the ratios of neighbouring runs mean anything.
# Each round runs every variant once, in turn (the order reversed every other
# round, ABBA, so a drift of the machine's load favours none), each on freshly
# started servers after a short warm-up: two processes on one PostgreSQL
# database (32 connections each), or one on a SQLite file. A variant may hold
# idle connections open beside its load. The tokens, the board and the
# database are the same for every variant.
# Usage: bench/server_ab.sh [--store postgresql|sqlite] [--load top30|increments|around-me]
#          [--rounds N] [--duration S] [--accounts N] [--wrk-threads N] [--out FILE]
#          NAME=BIN[,idle=N][,query=Q][,args=A] NAME=BIN[,idle=N][,query=Q][,args=A] ...
# query: settings added to the PostgreSQL URL for that variant, e.g. "pool=16";
# args: more options for that variant's servers, e.g. "args=--io-threads 2".
# Prints each run, then per variant the median rate and p99, the median of
# each round's ratio of the variant's rate to the first variant's, and the
# CPU time the servers and the database spent per request (a measure of work
# that the machine's other load sways less than the rates).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
WRK_DIR=$ROOT/bench/wrk
STORE=postgresql
LOAD=top30
ROUNDS=4
DURATION=10
WARMUP=2
CONNECTIONS=64
CORES=$(nproc)
WRK_THREADS=$(( CORES / 2 > 1 ? CORES / 2 : 1 ))
WRK_TIMEOUT=30
ACCOUNTS=1000
STATISTIC=BronzeOne
OUT=""
PG_QUERY=""
SERVER_THREADS_ARGS=()
VARIANTS=()

usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; }
fail() { echo "server_ab.sh: $*" >&2; exit 1; }

while [ $# -gt 0 ]; do
  case "$1" in
    --store) STORE=${2:?}; shift 2 ;;
    --load) LOAD=${2:?}; shift 2 ;;
    --rounds) ROUNDS=${2:?}; shift 2 ;;
    --duration) DURATION=${2:?}; shift 2 ;;
    --accounts) ACCOUNTS=${2:?}; shift 2 ;;
    --wrk-threads) WRK_THREADS=${2:?}; shift 2 ;;
    --out) OUT=${2:?}; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    -*) usage >&2; exit 2 ;;
    *=*) VARIANTS+=("$1"); shift ;;
    *) usage >&2; exit 2 ;;
  esac
done
for number in "$ROUNDS" "$DURATION" "$ACCOUNTS" "$WRK_THREADS"; do
  [[ "$number" =~ ^[1-9][0-9]*$ ]] || fail "'$number' is not a positive whole number"
done
case "$STORE" in postgresql|sqlite) ;; *) fail "--store takes postgresql or sqlite" ;; esac
case "$LOAD" in top30|increments|around-me) ;; *) fail "--load takes top30, increments or around-me" ;; esac
[ "${#VARIANTS[@]}" -ge 2 ] || fail "give at least two variants, NAME=BIN[,idle=N][,query=Q][,args=A]"
command -v wrk >/dev/null || fail "wrk is missing (apt-get install wrk)"
command -v python3 >/dev/null || fail "python3 is missing (it logs the accounts in)"

# Each variant's name, program, idle connections and URL settings, by number.
declare -a NAME_OF BIN_OF IDLE_OF QUERY_OF ARGS_OF
for i in "${!VARIANTS[@]}"; do
  variant=${VARIANTS[$i]}
  NAME_OF[$i]=${variant%%=*}
  rest=${variant#*=}
  IFS=, read -r -a parts <<<"$rest"
  BIN_OF[$i]=${parts[0]}
  IDLE_OF[$i]=0
  QUERY_OF[$i]=""
  ARGS_OF[$i]=""
  for part in "${parts[@]:1}"; do
    case "$part" in
      idle=*) IDLE_OF[$i]=${part#idle=} ;;
      query=*) QUERY_OF[$i]=${part#query=} ;;
      args=*) ARGS_OF[$i]=${part#args=} ;;
      *) fail "unknown setting '$part' of variant ${NAME_OF[$i]}" ;;
    esac
  done
  [ -x "${BIN_OF[$i]}" ] || fail "variant ${NAME_OF[$i]}: no program at ${BIN_OF[$i]}"
  [[ "${IDLE_OF[$i]}" =~ ^[0-9]+$ ]] || fail "variant ${NAME_OF[$i]}: idle takes a whole number"
done
ulimit -n "$(ulimit -Hn)"

. "$ROOT/bench/server_load_lib.sh"
make_work server-ab
RUNS=$WORK/runs.txt
TICKS=$(getconf CLK_TCK)
: >"$RUNS"

[ "$STORE" = postgresql ] && start_postgresql
BASE_URL=${PG_URL:-}

# Starts the servers of variant I for a run tagged TAG; sets URLS and SERVING.
start_variant() {
  local i=$1 tag=$2 store extra
  SERVER=${BIN_OF[$i]}
  read -r -a extra <<<"${ARGS_OF[$i]}"
  URLS="" SERVING=""
  if [ "$STORE" = postgresql ]; then
    store=$BASE_URL${QUERY_OF[$i]:+?${QUERY_OF[$i]}}
    for part in a b; do
      start_server "$tag-${NAME_OF[$i]}-$part" "$store" "${extra[@]}"
      URLS="$URLS $STARTED_URL" SERVING="$SERVING $STARTED_PID"
    done
  else
    start_server "$tag-${NAME_OF[$i]}" "sqlite:$WORK/ab.sqlite" "${extra[@]}"
    URLS=$STARTED_URL SERVING=$STARTED_PID
  fi
  URLS=${URLS# } SERVING=${SERVING# }
}

stop_variant() {
  local pid
  for pid in $SERVING; do stop_listener "$pid"; done
}

# The load's script and arguments for a run tagged TAG.
load_arguments() {
  case "$LOAD" in
    top30) LOAD_ARGS=(read.lua "$WORK/tokens" "/v1/leaderboards/$STATISTIC?start=0&max=30") ;;
    around-me) LOAD_ARGS=(read.lua "$WORK/tokens" "/v1/leaderboards/$STATISTIC/around-me?max=1") ;;
    increments) LOAD_ARGS=(report.lua "$WORK/tokens" "$STATISTIC" 7 "$1-%PART%") ;;
  esac
}

# The accounts, logged in once on the first variant's servers (sessions are in the store).
start_variant 0 login
echo "Logging in $ACCOUNTS devices ..."
login_devices "${URLS%% *}" "$ACCOUNTS" bench-ab "$WORK/tokens"
# A board to read: one increment for each account.
saved_duration=$DURATION
DURATION=2
load board "$URLS" report.lua "$WORK/tokens" "$STATISTIC" 7 "seed-%PART%" >/dev/null
DURATION=$saved_duration
stop_variant

order=("${!VARIANTS[@]}")
for round in $(seq 1 "$ROUNDS"); do
  turns=("${order[@]}")
  if [ $(( round % 2 )) -eq 0 ]; then
    turns=()
    for (( j = ${#order[@]} - 1; j >= 0; j-- )); do turns+=("${order[$j]}"); done
  fi
  for i in "${turns[@]}"; do
    start_variant "$i" "r$round"
    saved_duration=$DURATION
    DURATION=$WARMUP
    load_arguments "warm-$round-$i"
    load "warm-${NAME_OF[$i]}" "$URLS" "${LOAD_ARGS[@]}" >/dev/null
    DURATION=$saved_duration
    load_arguments "run-$round-$i"
    ticks_before=$(cpu_ticks $SERVING) pg_ticks_before=$(cpu_ticks $(postgresql_pids))
    if [ "${IDLE_OF[$i]}" -gt 0 ]; then
      IDLE=${IDLE_OF[$i]}
      beside_idle "$URLS" "run-${NAME_OF[$i]}" "${LOAD_ARGS[@]}" >/dev/null
    else
      load "run-${NAME_OF[$i]}" "$URLS" "${LOAD_ARGS[@]}" >/dev/null
    fi
    # The CPU the servers and the database spent on the load, per request.
    server_ticks=$(( $(cpu_ticks $SERVING) - ticks_before ))
    pg_ticks=$(( $(cpu_ticks $(postgresql_pids)) - pg_ticks_before ))
    stop_variant
    requests=$(field "$RESULT" requests)
    server_us=$(awk -v t="$server_ticks" -v n="$requests" -v hz="$TICKS" 'BEGIN { printf "%.1f", t / hz * 1e6 / n }')
    pg_us=$(awk -v t="$pg_ticks" -v n="$requests" -v hz="$TICKS" 'BEGIN { printf "%.1f", t / hz * 1e6 / n }')
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$round" "$i" "$(field "$RESULT" rps)" "$(field "$RESULT" p50_us)" \
      "$(field "$RESULT" p99_us)" "$(( $(field "$RESULT" non2xx) + $(field "$RESULT" timeouts) ))" "$LOAD_AVERAGE" \
      "$server_us" "$pg_us" >>"$RUNS"
    printf 'round %d  %-14s %9.0f/s  p50 %6.2f ms  p99 %6.2f ms  CPU/request: server %6.1f us, PostgreSQL %6.1f us  load1 %s\n' \
      "$round" "${NAME_OF[$i]}" "$(field "$RESULT" rps)" "$(awk -v u="$(field "$RESULT" p50_us)" 'BEGIN { print u / 1000 }')" \
      "$(awk -v u="$(field "$RESULT" p99_us)" 'BEGIN { print u / 1000 }')" "$server_us" "$pg_us" "$LOAD_AVERAGE"
  done
done

names=$(for i in "${!VARIANTS[@]}"; do printf '%s=%s ' "$i" "${NAME_OF[$i]}"; done)
{
  echo
  echo "A/B, $(date -u +%Y-%m-%dT%H:%M:%SZ): $LOAD on $STORE, $ROUNDS rounds of ${DURATION} s, $CONNECTIONS connections, $ACCOUNTS accounts"
  for i in "${!VARIANTS[@]}"; do
    idle=""
    [ "${IDLE_OF[$i]}" -gt 0 ] && idle=" with ${IDLE_OF[$i]} idle connections beside"
    echo "  ${NAME_OF[$i]}: ${BIN_OF[$i]}$idle${QUERY_OF[$i]:+ query=${QUERY_OF[$i]}}${ARGS_OF[$i]:+ args=${ARGS_OF[$i]}}"
  done
  awk -F '\t' -v names="$names" '
    BEGIN { n = split(names, pairs, " "); for (k = 1; k <= n; k++) { split(pairs[k], kv, "="); name[kv[1]] = kv[2] } }
    function median(list, count,   i, j, t) {
      for (i = 2; i <= count; i++) for (j = i; j > 1 && list[j - 1] > list[j]; j--) { t = list[j]; list[j] = list[j - 1]; list[j - 1] = t }
      return count % 2 ? list[(count + 1) / 2] : (list[count / 2] + list[count / 2 + 1]) / 2 }
    { rps[$1, $2] = $3; p99[$1, $2] = $5; bad[$2] += $6; cpu[$1, $2] = $8; pg[$1, $2] = $9
      rounds[$1] = 1; variants[$2] = 1 }
    END {
      printf "%-14s %10s %10s %12s %14s %14s %8s\n", "variant", "median/s", "p99 ms", "rate vs " name[0],
        "server us/req", "database us/req", "errors"
      for (v = 0; (v in variants); v++) {
        c = 0; delete r; delete p; delete q; delete s; delete d
        for (k in rounds) { c++; r[c] = rps[k, v]; p[c] = p99[k, v]; q[c] = rps[k, v] / rps[k, 0]; s[c] = cpu[k, v]; d[c] = pg[k, v] }
        printf "%-14s %10.0f %10.2f %11.1f%% %14.1f %14.1f %8d\n", name[v], median(r, c), median(p, c) / 1000,
          median(q, c) * 100, median(s, c), median(d, c), bad[v]
      } }' "$RUNS"
} | tee ${OUT:+"$OUT"}
