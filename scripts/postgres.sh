#!/usr/bin/env bash
# A local PostgreSQL for the server's tests: `start` starts the packaged
# cluster (when it is down), makes the role callbreak and the database
# callbreak_test when missing and waits until it accepts connections; `url`
# prints the connection URL; `stop` stops the cluster only when `start`
# started it. Every command can be run again. The password comes from
# CALLBREAK_PG_PASSWORD (a fixed value by default: this is a test database).
set -euo pipefail
cd "$(dirname "$0")/.."

VERSION=15
CLUSTER=main
ROLE=callbreak
DATABASE=callbreak_test
PASSWORD=${CALLBREAK_PG_PASSWORD:-callbreak-test-password}
PORT=${CALLBREAK_PG_PORT:-5432}
# Marks that this script started the cluster, so `stop` leaves alone one it did not start.
MARKER=${TMPDIR:-/tmp}/callbreak-postgres-started

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
as_postgres() { "${as_root[@]}" su postgres -s /bin/sh -c "$1"; }

cluster_running() { "${as_root[@]}" pg_ctlcluster "$VERSION" "$CLUSTER" status >/dev/null 2>&1; }

wait_ready() {
  for _ in $(seq 1 100); do
    pg_isready -q -h 127.0.0.1 -p "$PORT" && return 0
    sleep 0.1
  done
  echo "postgres.sh: the cluster does not accept connections on port $PORT" >&2
  exit 1
}

# Single quotes doubled, for the password inside an SQL literal.
sql_literal() { printf "'%s'" "${1//\'/\'\'}"; }

start() {
  command -v pg_ctlcluster >/dev/null || scripts/install-deps.sh
  if ! cluster_running; then
    "${as_root[@]}" pg_ctlcluster "$VERSION" "$CLUSTER" start
    touch "$MARKER"
  fi
  wait_ready
  local literal
  literal=$(sql_literal "$PASSWORD")
  # The password goes through psql's standard input, never its command line.
  if as_postgres "psql -XtAq -p $PORT -c \"select 1 from pg_roles where rolname = '$ROLE'\"" | grep -q 1; then
    echo "alter role $ROLE login password $literal;" | as_postgres "psql -Xq -v ON_ERROR_STOP=1 -p $PORT"
  else
    echo "create role $ROLE login password $literal;" | as_postgres "psql -Xq -v ON_ERROR_STOP=1 -p $PORT"
  fi
  if ! as_postgres "psql -XtAq -p $PORT -c \"select 1 from pg_database where datname = '$DATABASE'\"" | grep -q 1; then
    as_postgres "createdb -p $PORT -O $ROLE $DATABASE"
  fi
}

stop() {
  if [ -f "$MARKER" ]; then
    cluster_running && "${as_root[@]}" pg_ctlcluster "$VERSION" "$CLUSTER" stop
    rm -f "$MARKER"
  fi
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
  echo "postgresql://$ROLE:$encoded@127.0.0.1:$PORT/$DATABASE"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  url) url ;;
  *)
    echo "usage: $0 start|stop|url" >&2
    exit 2
    ;;
esac
