#!/usr/bin/env bash
# Runs a command with BRINVOLT_TEST_PG naming a PostgreSQL test server: the one
# already named, or a throwaway one started here and stopped afterwards.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${BRINVOLT_TEST_PG:-}" ]; then
  BRINVOLT_TEST_PG="$("$HERE/pg-test-server.sh" start)"
  trap '"$HERE/pg-test-server.sh" stop' EXIT
fi
export BRINVOLT_TEST_PG QT_QPA_PLATFORM=offscreen
"$@"
