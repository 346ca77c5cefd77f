#!/usr/bin/env bash
# make bench: every benchmark program, on SQLite and on a throwaway PostgreSQL server.
set -euo pipefail
BUILD="${1:-build}"
HERE="$(cd "$(dirname "$0")" && pwd)"
"$HERE/with-test-pg.sh" bash -c 'for b in "$0"/bin/bench_*; do echo "== $(basename "$b")"; "$b"; done' "$BUILD"
