#!/usr/bin/env bash
# Runs the five-year report cases one per process (so that peak_MB is that
# case's own), each RUNS times (default 3), and prints a table of the medians
# per engine and report.
#   bench/reports/run-fiveyear.sh [BUILD] [FILTER]     e.g. build 'sqlite/invoice-summary'
# The shop is made on first use and kept (see KeptShop in bench/BenchSupport.h).
set -euo pipefail
BUILD="${1:-build}"
FILTER="${2:-.}"
RUNS="${RUNS:-3}"
OUT=$(mktemp -d)
BIN="$BUILD/bin/bench_reports_5y"
"$BIN" --benchmark_list_tests --benchmark_filter="$FILTER" | while read -r name; do
    for i in $(seq "$RUNS"); do
        "$BIN" --benchmark_filter="^${name}\$" --benchmark_format=json >"$OUT/$(echo "$name" | tr / _).$i.json"
    done
done
python3 "$(dirname "$0")/fiveyear-table.py" "$OUT"/*.json
rm -rf "$OUT"
