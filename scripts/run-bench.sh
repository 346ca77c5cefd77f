#!/usr/bin/env bash
# make bench: every benchmark program, on SQLite and on a throwaway PostgreSQL server.
set -euo pipefail
BUILD="${1:-build}"
HERE="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${BRINVOLT_TEST_PG:-}" ]; then
  BRINVOLT_TEST_PG="$("$HERE/pg-test-server.sh" start)"
  trap '"$HERE/pg-test-server.sh" stop' EXIT
fi
export BRINVOLT_TEST_PG QT_QPA_PLATFORM=offscreen
for b in "$BUILD"/bin/bench_*; do
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true
done
