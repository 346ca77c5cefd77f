#!/usr/bin/env bash
# make screenshots / scripts/screenshots.sh OUTDIR: pictures of the program.
# Starts it under Xvfb on a new, demo-free embedded database with settings of
# its own (the user's settings and data stay untouched), logs in with the
# default PIN and saves PNGs of the server dialog, the login, the home page
# with the side bar, the menus and every page built so far.
set -euo pipefail
OUT="${1:?usage: scripts/screenshots.sh OUTDIR}"
BUILD="${BUILD:-build}"
SIZE="${SCREENSHOT_SIZE:-1366x768}"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
BUILD="$(cd "$BUILD" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
export XDG_RUNTIME_DIR="$WORK/runtime" PGPASSFILE="$WORK/pgpass"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
DB="sqlite:$XDG_DATA_HOME/Brinvolt/Dravik.sqlite"
"$BUILD/bin/brinvolt-cli" --db "$DB" init >/dev/null
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$DB" "$OUT"
