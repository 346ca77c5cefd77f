#!/usr/bin/env bash
# make test: every test on SQLite and on a throwaway PostgreSQL server.
set -euo pipefail
BUILD="${1:-build}"
HERE="$(cd "$(dirname "$0")" && pwd)"

if [ -z "${BRINVOLT_TEST_PG:-}" ]; then
  BRINVOLT_TEST_PG="$("$HERE/pg-test-server.sh" start)"
  trap '"$HERE/pg-test-server.sh" stop' EXIT
fi
export BRINVOLT_TEST_PG
export QT_QPA_PLATFORM=offscreen
# Settings and the PostgreSQL password file of the tests stay out of the user's home.
export XDG_CONFIG_HOME="$(mktemp -d)"
export PGPASSFILE="$XDG_CONFIG_HOME/pgpass"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 300
