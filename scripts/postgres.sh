#!/usr/bin/env bash
# A private PostgreSQL for the server's tests and benchmarks: a cluster of its
# own in the folder CALLBREAK_PG_DIR (made with initdb on the first `start`),
# on a free loopback port and a socket in that folder, so that no other run on
# the machine can reach it or stop it, and this one touches no other cluster.
#   start   makes the cluster when missing, starts it, makes the role callbreak
#           and the database callbreak_test, waits until it accepts connections
#   url     prints the connection URL of callbreak_test
#   port    prints the port
#   psql    runs psql as the cluster's owner with the remaining arguments
#   stop    stops the cluster (the folder stays for the caller to remove)
# Run as root the cluster belongs to the user postgres (initdb refuses root);
# otherwise to the calling user, and no root is needed. The password comes
# from CALLBREAK_PG_PASSWORD (a fixed value by default: this is a test database).
set -euo pipefail
cd "$(dirname "$0")/.."

VERSION=15
BIN=/usr/lib/postgresql/$VERSION/bin
DIR=${CALLBREAK_PG_DIR:?CALLBREAK_PG_DIR must name the folder of the private cluster}
DATA=$DIR/data
ROLE=callbreak
DATABASE=callbreak_test
PASSWORD=${CALLBREAK_PG_PASSWORD:-callbreak-test-password}

fail() {
  echo "postgres.sh: $*" >&2
  exit 1
}

# Runs a command as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

port() {
  [ -f "$DIR/port" ] || fail "no cluster has been started in $DIR"
  cat "$DIR/port"
}

running() { [ -f "$DATA/postmaster.pid" ] && as_owner "$BIN/pg_ctl" -D "$DATA" status >/dev/null 2>&1; }

# A loopback port nothing listens on.
free_port() {
  local candidate
  for _ in $(seq 1 200); do
    candidate=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null || { echo "$candidate"; return; }
  done
  fail "found no free loopback port"
}

make_cluster() {
  mkdir -p "$DIR"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$DIR"
  (umask 077 && echo "$PASSWORD" >"$DIR/pwfile")
  [ "$(id -u)" -eq 0 ] && chown postgres: "$DIR/pwfile"
  as_owner "$BIN/initdb" -D "$DATA" -A scram-sha-256 --pwfile="$DIR/pwfile" -U postgres >"$DIR/initdb.log" 2>&1 ||
    fail "initdb failed: see $DIR/initdb.log"
  rm -f "$DIR/pwfile"
}

# Single quotes doubled, for the password inside an SQL literal.
sql_literal() { printf "'%s'" "${1//\'/\'\'}"; }

run_psql() { PGPASSWORD=$PASSWORD as_owner psql -X -h "$DIR" -p "$(port)" -U postgres "$@"; }

start() {
  [ -x "$BIN/initdb" ] || scripts/install-deps.sh
  [ -f "$DATA/PG_VERSION" ] || make_cluster
  if ! running; then
    local tries
    for tries in 1 2 3; do
      free_port >"$DIR/port.new"
      mv "$DIR/port.new" "$DIR/port"
      as_owner "$BIN/pg_ctl" -D "$DATA" -w -t 30 -l "$DIR/server.log" \
        -o "-p $(port) -k $DIR -c listen_addresses=127.0.0.1" start >/dev/null && break
      [ "$tries" = 3 ] && fail "the cluster did not start: see $DIR/server.log"
    done
  fi
  local literal
  literal=$(sql_literal "$PASSWORD")
  # The password goes through psql's standard input, never its command line.
  if run_psql -tAq -c "select 1 from pg_roles where rolname = '$ROLE'" | grep -q 1; then
    echo "alter role $ROLE login password $literal;" | run_psql -q -v ON_ERROR_STOP=1
  else
    echo "create role $ROLE login createdb password $literal;" | run_psql -q -v ON_ERROR_STOP=1
  fi
  if ! run_psql -tAq -c "select 1 from pg_database where datname = '$DATABASE'" | grep -q 1; then
    run_psql -q -c "create database $DATABASE owner $ROLE"
  fi
}

stop() {
  running && as_owner "$BIN/pg_ctl" -D "$DATA" -m fast -w stop >/dev/null
  return 0
}

url() {
  # Characters that would break the URL are percent-encoded.
  local encoded="" c i
  for ((i = 0; i < ${#PASSWORD}; i++)); do
    c=${PASSWORD:i:1}
    case "$c" in
      [A-Za-z0-9._~-]) encoded+=$c ;;
      *) encoded+=$(printf '%%%02X' "'$c") ;;
    esac
  done
  echo "postgresql://$ROLE:$encoded@127.0.0.1:$(port)/$DATABASE"
}

command=${1:-}
shift || true
case "$command" in
  start) start ;;
  stop) stop ;;
  url) url ;;
  port) port ;;
  psql) run_psql "$@" ;;
  *)
    echo "usage: CALLBREAK_PG_DIR=DIR $0 start|stop|url|port|psql [ARGS]" >&2
    exit 2
    ;;
esac
