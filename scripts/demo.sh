#!/usr/bin/env bash
# Builds the program, starts the private PostgreSQL cluster, loads the demo
# plant afresh into the database "mirabel" and opens the login dialog.
# Codes: 5306 (administrator), vatrik (analyst), plobend (foremen), trovu
# (storekeeper).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "There is no display to open the program on (DISPLAY is not set)."
    echo "Run this on a desktop, or start one first, for example:"
    echo "  Xvfb :99 -screen 0 1400x800x24 & DISPLAY=:99 openbox & DISPLAY=:99 $0"
    exit 1
fi

# Only the program: a second start on a built tree re-links it for its new
# build stamp and nothing else.
"$here/scripts/setup.sh" --demo tabel
socket=$("$here/db/cluster.sh" start)

# The password for the loading only: the program finds its own.
demo_psql() {
    PGPASSWORD=wuxomel PGOPTIONS="-c client_min_messages=warning" psql -q -h "$socket" -U sys -v ON_ERROR_STOP=1 "$@" >/dev/null
}
demo_psql -d postgres -c "drop database if exists mirabel with (force)" -c "create database mirabel"
demo_psql -d mirabel -f "$here/db/schema.sql" -f "$here/db/upgrade.sql" -f "$here/db/demo.sql"
echo "Demo plant loaded into database mirabel (socket folder $socket)."

exec "$here/build/src/app/tabel" mirabel "$socket"
