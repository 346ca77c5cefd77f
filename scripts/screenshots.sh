#!/usr/bin/env bash
# make screenshots / scripts/screenshots.sh OUTDIR: pictures of the program.
# Starts it under Xvfb on a new, demo-free embedded database with settings of
# its own (the user's settings and data stay untouched), logs in with the
# default PIN and saves PNGs of the server dialog, the login, the home page
# with the side bar, the menus, every page built so far, the notice of an entry
# not built yet, the About box and the invoice summary's preview at the
# screen's size (30-report-preview.png, by default 1366x768). A second run on a
# second database holding a small demo shop saves the inventory pages with
# data (the "Stock" list, each tab of the item editor, combos, departments and
# kitchen instructions), the reprint of each kind of stored day report in
# preview and the stock pages (count, history with a printed count,
# adjustments, recipes, production), so the first pictures stay demo-free. A
# third run on a demo shop whose current trading date is today saves the
# trading-date dialog with its warning and the day end: its questions over the
# Day End page and the page with the report (40-45); that run ends with the day
# end. A fourth, with a longer demo shop, the debtor pages (80-89).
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

# The login's fingerprint panel and the enrolment dialog (140-144), on a scripted reader.
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$DB" --tour fingerprint "$OUT"

# The inventory pages with data, on a demo shop of their own.
DEMO="sqlite:$XDG_DATA_HOME/Brinvolt/DemoShop.sqlite"
"$BUILD/bin/brinvolt-cli" --db "$DEMO" init >/dev/null
"$BUILD/bin/brinvolt-cli" --db "$DEMO" demo --days 3 --invoices-per-day 10 >/dev/null
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$DEMO" --tour inventory "$OUT"

# The promotions and quick-edit pages (100-109) on the demo shop's items.
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$DEMO" --tour promotions "$OUT"

# The barcode label dialog and the quick-edit page grouped by department (102-104).
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$DEMO" --tour labels "$OUT"

# The import dialog's preview of changes on the demo shop's items and suppliers (190-192; it writes nothing).
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$DEMO" --tour import "$OUT"

# The reprints of the demo shop's stored cash-ups, X-readings and day ends, each in preview.
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$DEMO" --tour reprints "$OUT"

# The stock pages on the same shop (this tour applies a count of its own, so it runs after the reprints).
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$DEMO" --tour stock "$OUT"

# The trading date and the day end, on a demo shop trading today.
DAYEND="sqlite:$XDG_DATA_HOME/Brinvolt/DayEndShop.sqlite"
"$BUILD/bin/brinvolt-cli" --db "$DAYEND" init >/dev/null
"$BUILD/bin/brinvolt-cli" --db "$DAYEND" demo --days 3 --invoices-per-day 20 >/dev/null
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$DAYEND" --tour dayend "$OUT"

# The debtor pages with data, on a demo shop long enough for payments (80-89).
DEBTORS="sqlite:$XDG_DATA_HOME/Brinvolt/DebtorShop.sqlite"
"$BUILD/bin/brinvolt-cli" --db "$DEBTORS" init >/dev/null
"$BUILD/bin/brinvolt-cli" --db "$DEBTORS" demo --days 45 --invoices-per-day 12 >/dev/null
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$DEBTORS" --tour debtors "$OUT"

# The purchasing pages (60-67) on a demo shop with six weeks of deliveries and payments.
PURCH="sqlite:$XDG_DATA_HOME/Brinvolt/Purchasing.sqlite"
"$BUILD/bin/brinvolt-cli" --db "$PURCH" init >/dev/null
"$BUILD/bin/brinvolt-cli" --db "$PURCH" demo --days 45 --invoices-per-day 5 >/dev/null
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$PURCH" --tour purchasing "$OUT"

# The VAT reports, the purchases by GRV, the account lists and the account histories' prints (150-162).
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$PURCH" --tour vat "$OUT"

# Petty cash and the consolidated turnover (105-109) on the same shop's sales, removals and deliveries.
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$PURCH" --tour pettycash "$OUT"

# The till set-up (90-96): every tab of the Parameters page, the folder dialog and the backup reminder.
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$DEMO" --tour tillsetup "$OUT"

# The quick-touch layouts (110-114): the department page and the item page with the demo shop's buttons.
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$DEMO" --tour quicktouch "$OUT"

# The sales reports (120-130): each report's first page over the demo shop's last month.
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$DEMO" --tour sales "$OUT"

# The restore page (115-119) with backups the tour makes of the demo shop, one of them damaged.
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$DEMO" --tour restore "$OUT"

# The stock reports (170-176) in preview, over adjustments and a production run the tour makes (last:
# they change the demo shop's levels).
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$DEMO" --tour stockreports "$OUT"

# The home page's figures (180-184), on a demo shop trading today with six weeks behind it.
DASH="sqlite:$XDG_DATA_HOME/Brinvolt/Dashboard.sqlite"
"$BUILD/bin/brinvolt-cli" --db "$DASH" init >/dev/null
"$BUILD/bin/brinvolt-cli" --db "$DASH" demo --days 45 --invoices-per-day 150 >/dev/null
xvfb-run -a -s "-screen 0 ${SIZE}x24 -nolisten tcp" \
  "$BUILD/bin/brinvolt-screenshots" --db "$DASH" --tour dashboard "$OUT"
