#!/usr/bin/env bash
# make run: starts the program on the embedded default database.
set -euo pipefail
BUILD="${1:-build}"
DB_FILE="${2:-$HOME/.local/share/Brinvolt/Dravik.sqlite}"
if [ -x "$BUILD/bin/brinvolt" ]; then
  exec "$BUILD/bin/brinvolt"
fi
# Until the desktop program is built, prepare the embedded database.
exec "$BUILD/bin/brinvolt-cli" --db "sqlite:$DB_FILE" init
