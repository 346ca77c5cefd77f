#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL server for the tests.
#   scripts/pg-test-server.sh start   -> prints the URL of the maintenance database
#   scripts/pg-test-server.sh stop
# The cluster lives in a temporary directory owned by the postgres user and
# listens on loopback only; fsync is off because nothing in it is kept.
set -euo pipefail

PORT="${BRINVOLT_PG_PORT:-55432}"
STATE="/tmp/brinvolt-pg-test-$PORT.dir"

pgbin() {
  local d
  d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$d" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
  echo "$d"
}

as_postgres() {
  if [ "$(id -un)" = postgres ]; then "$@"
  elif [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"
  else sudo -u postgres "$@"; fi
}

case "${1:-}" in
start)
  BIN=$(pgbin)
  if [ -f "$STATE" ] && [ -d "$(cat "$STATE")" ] && as_postgres "$BIN/pg_ctl" -D "$(cat "$STATE")/data" status >/dev/null 2>&1; then
    echo "postgresql://postgres@127.0.0.1:$PORT/postgres"; exit 0
  fi
  DIR=$(mktemp -d /tmp/brinvolt-pg.XXXXXX)
  chown postgres:postgres "$DIR" 2>/dev/null || true
  chmod 700 "$DIR"
  as_postgres "$BIN/initdb" -D "$DIR/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$DIR/initdb.log" 2>&1 \
    || { cat "$DIR/initdb.log" >&2; exit 1; }
  # Every login is trusted except the roles brinvolt_pw (the stored password's
  # tests) and brinvolt_pw_ui (the server dialog's login test), which must give
  # their passwords. The first matching line wins: they go first.
  as_postgres sh -c "{ echo 'host all brinvolt_pw 127.0.0.1/32 scram-sha-256'; echo 'host all brinvolt_pw_ui 127.0.0.1/32 scram-sha-256'; cat '$DIR/data/pg_hba.conf'; } >'$DIR/data/pg_hba.new' && chmod 600 '$DIR/data/pg_hba.new' && mv '$DIR/data/pg_hba.new' '$DIR/data/pg_hba.conf'"
  as_postgres "$BIN/pg_ctl" -D "$DIR/data" -l "$DIR/server.log" -w -t 60 \
    -o "-p $PORT -k $DIR -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null || { cat "$DIR/server.log" >&2; exit 1; }
  echo "$DIR" > "$STATE"
  echo "postgresql://postgres@127.0.0.1:$PORT/postgres"
  ;;
stop)
  [ -f "$STATE" ] || exit 0
  DIR=$(cat "$STATE")
  as_postgres "$(pgbin)/pg_ctl" -D "$DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$DIR" "$STATE"
  ;;
*) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
