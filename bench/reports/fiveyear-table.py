#!/usr/bin/env python3
"""Medians of the five-year report cases (JSON files of single runs) as one
markdown table per engine: report, first page ms, page count ms, pages, PDF
pages/s against the bare writer, peak MB of the PDF export, data pass
against the bare statement."""
import json
import statistics
import sys
from collections import defaultdict

runs = defaultdict(list)  # (case, engine, report) -> [benchmark entry]
for path in sys.argv[1:]:
    with open(path) as f:
        for b in json.load(f)["benchmarks"]:
            case, engine, report = b["name"].split("/")[:3]
            if not b.get("error_occurred"):
                runs[(case, engine, report)].append(b)


def med(case, engine, report, key):
    values = [b[key] for b in runs.get((case, engine, report), []) if key in b]
    return statistics.median(values) if values else None


def fmt(v, digits=0):
    return "" if v is None else f"{v:.{digits}f}"


for engine in ("sqlite", "postgres"):
    reports = sorted({r for (c, e, r) in runs if e == engine})
    if not reports:
        continue
    print(f"\n{engine}\n")
    print("| report | first page ms | page count ms | pages | PDF pages/s | x bare writer | peak MB "
          "| data pass ms | bare ms | x bare | x bare (cpu) | x bare (next only) |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for r in reports:
        print("| " + " | ".join([
            r,
            fmt(med("FirstPage", engine, r, "real_time")),
            fmt(med("PageCount", engine, r, "real_time")),
            fmt(med("PageCount", engine, r, "pages")),
            fmt(med("Pdf", engine, r, "pages_per_s")),
            fmt(med("Pdf", engine, r, "x_bare_writer"), 2),
            fmt(med("Pdf", engine, r, "peak_MB")),
            fmt(med("DataPass", engine, r, "ms")),
            fmt(med("DataPass", engine, r, "bare_ms")),
            fmt(med("DataPass", engine, r, "x_bare"), 2),
            fmt(med("DataPass", engine, r, "x_bare_cpu"), 2),
            fmt(med("DataPass", engine, r, "x_bare_next"), 2),
        ]) + " |")
