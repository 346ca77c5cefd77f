#!/usr/bin/env python3
"""Checks that the build graph is the architecture: every library of src/
links each project library whose headers its files include, and links no
project library it does not include.

    scripts/check-layers.py [SOURCE_DIR]
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
src = root / "src"

owner = {}     # "reports/ReportDef.h" -> "brinvolt_reports_core"
links = {}     # target -> set of project libraries it links
target_re = re.compile(r"(add_library|add_executable|target_sources)\(\s*([\w-]+)(.*?)\)", re.S)
link_re = re.compile(r"target_link_libraries\(\s*([\w-]+)(.*?)\)", re.S)

for cmake in sorted(src.rglob("*.cmake")) + sorted(src.rglob("CMakeLists.txt")):
    # A .cmake part names its files as the CMakeLists.txt that includes it (one folder up) does.
    folder = (cmake.parent.parent if cmake.suffix == ".cmake" else cmake.parent).relative_to(src)
    text = re.sub(r"#.*", "", cmake.read_text())
    for kind, target, body in target_re.findall(text):
        for word in body.split():
            if word.endswith((".cpp", ".h")):
                owner[str(folder / word)] = target
        links.setdefault(target, set())
    for target, body in link_re.findall(text):
        links.setdefault(target, set()).update(w for w in body.split() if w.startswith("brinvolt_"))

include_re = re.compile(r'#include "([a-z]+/[\w/]+\.h)"')
used = {t: set() for t in links}
problems = []
for path in sorted(src.rglob("*")):
    if path.suffix not in (".cpp", ".h"):
        continue
    name = str(path.relative_to(src))
    target = owner.get(name)
    if target is None:
        problems.append(f"{name}: not listed in any library or program")
        continue
    for header in include_re.findall(path.read_text()):
        other = owner.get(header)
        if other is None:
            problems.append(f"{name}: includes {header}, which no library lists")
        elif other != target:
            used[target].add(other)
            if other not in links[target]:
                problems.append(f"{name}: includes {header} of {other}, which {target} does not link")

for target, linked in sorted(links.items()):
    for lib in sorted(linked - used[target]):
        problems.append(f"{target} links {lib} but includes none of its headers")

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
