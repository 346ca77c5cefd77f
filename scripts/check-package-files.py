#!/usr/bin/env python3
"""Checks what `make package` puts in the Debian package without building
it: installs the build into a scratch folder as CPack does (prefix /usr) and
compares the files with the list below. A test program, benchmark or static
library that starts being installed fails here, and so does a missing icon,
manual page or desktop entry.

    scripts/check-package-files.py BUILD_DIR
"""
import configparser
import gzip
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile

build = pathlib.Path(sys.argv[1]).resolve()
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
expected = {
    "usr/bin/brinvolt",
    "usr/bin/brinvolt-cli",
    "usr/share/applications/brinvolt.desktop",
    "usr/share/man/man1/brinvolt-cli.1.gz",
    "usr/share/pixmaps/brinvolt.png",
} | {f"usr/share/icons/hicolor/{s}x{s}/apps/brinvolt.png" for s in ICON_SIZES}

problems = []


def png_size(path):
    head = path.read_bytes()[:24]
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


# A scratch folder beside the build: the executables are large, /tmp may be memory.
scratch = tempfile.mkdtemp(prefix="package-files-", dir=build)
try:
    env = dict(os.environ, DESTDIR=scratch)
    subprocess.run(["cmake", "--install", str(build), "--prefix", "/usr"], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    root = pathlib.Path(scratch)
    installed = {str(p.relative_to(root)) for p in root.rglob("*") if p.is_file()}
    for f in sorted(installed - expected):
        problems.append(f"installed but not expected: {f}")
    for f in sorted(expected - installed):
        problems.append(f"expected but not installed: {f}")

    for s in ICON_SIZES:
        icon = root / f"usr/share/icons/hicolor/{s}x{s}/apps/brinvolt.png"
        if icon.exists() and png_size(icon) != (s, s):
            problems.append(f"{icon.relative_to(root)} is not a {s}x{s} PNG: {png_size(icon)}")

    desktop = root / "usr/share/applications/brinvolt.desktop"
    if desktop.exists():
        entry = configparser.ConfigParser(interpolation=None, strict=True)
        entry.optionxform = str
        entry.read(desktop)
        e = entry["Desktop Entry"]
        for key, value in {"Type": "Application", "Exec": "brinvolt", "Icon": "brinvolt",
                           "Categories": "Office;Finance;"}.items():
            if e.get(key) != value:
                problems.append(f"desktop entry: {key}={e.get(key)}, not {value}")

    page = root / "usr/share/man/man1/brinvolt-cli.1.gz"
    if page.exists():
        text = gzip.decompress(page.read_bytes()).decode()
        # Every command's help is in the page, the report names with it.
        for needle in (".TH BRINVOLT-CLI", "\\-\\-version", ".SS init", ".SS dayend", "\\-\\-mail\\-to",
                       "item\\-turnover"):
            if needle not in text:
                problems.append(f"manual page: {needle} is missing")

    for exe in ("usr/bin/brinvolt", "usr/bin/brinvolt-cli"):
        if (root / exe).exists() and not os.access(root / exe, os.X_OK):
            problems.append(f"{exe} is not executable")
finally:
    shutil.rmtree(scratch, ignore_errors=True)

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
