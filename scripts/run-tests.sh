#!/usr/bin/env bash
# make test: every test on SQLite and on a throwaway PostgreSQL server.
set -euo pipefail
BUILD="${1:-build}"
HERE="$(cd "$(dirname "$0")" && pwd)"
# Settings and the PostgreSQL password file of the tests stay out of the user's home.
export XDG_CONFIG_HOME="$(mktemp -d)"
export PGPASSFILE="$XDG_CONFIG_HOME/pgpass"
# The test programs of this run build their database templates here once and
# copy them for every test; gone with the run.
export BRINVOLT_TEST_CACHE="$(mktemp -d)"
trap 'rm -rf "$BRINVOLT_TEST_CACHE"' EXIT
"$HERE/with-test-pg.sh" ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 300
