#!/usr/bin/env bash
# make run: starts the program. On first start it offers the embedded database
# ~/.local/share/Brinvolt/Dravik.sqlite (or a database server) and creates it.
set -euo pipefail
BUILD="${1:-build}"
DB_FILE="${2:-$HOME/.local/share/Brinvolt/Dravik.sqlite}"
if [ -x "$BUILD/bin/brinvolt" ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "brinvolt needs a graphical session (no DISPLAY or WAYLAND_DISPLAY is set)." >&2
    echo "Pictures of it without one: make screenshots" >&2
    exit 1
  fi
  exec "$BUILD/bin/brinvolt"
fi
# Until the desktop program is built, prepare the embedded database (the tool
# makes only the last folder of a path; a new account has no ~/.local/share).
mkdir -p "$(dirname "$DB_FILE")"
exec "$BUILD/bin/brinvolt-cli" --db "sqlite:$DB_FILE" init
