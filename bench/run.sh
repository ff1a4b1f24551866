#!/usr/bin/env bash
# Times the program's heavy commands on a plant-sized database with the
# server's own statement durations. See bench/README.md.
#
#   bench/run.sh [options] [command ...]
#
#   --contractors N  ERP contractors besides the 1,000 workers (default 20000)
#   --plain-codes    every contractor code is a number (default: a few are not)
#   --busy DATE      the busy day, YYYY-MM-DD (default today); the shift
#                    records fill that day's month
#   --scale N        N times the month's shift records (default 1)
#   --db NAME        the bench database (default tabel_bench, tabel_bench_xN
#                    with --scale N)
#   --fresh          load the plant again even when the database holds one
#                    made with the same settings and the same scripts
#   --runs N         runs per command (default 7)
#   --explain        print EXPLAIN (ANALYZE, BUFFERS) of the commands' queries
#   --list           list the commands
#   command ...      register, oper, ..., sql:FILE (default: every named command)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

contractors=20000
odd_codes=1
busy=$(date +%F)
db=
scale=1
fresh=0
pass=()
while [ $# -gt 0 ]; do
    case "$1" in
        --contractors) contractors=$2; shift 2 ;;
        --plain-codes) odd_codes=0; shift ;;
        --busy) busy=$2; shift 2 ;;
        --db) db=$2; shift 2 ;;
        --scale) scale=$2; shift 2 ;;
        --fresh) fresh=1; shift ;;
        --runs) pass+=(--runs "$2"); shift 2 ;;
        --explain|--list) pass+=("$1"); shift ;;
        -h|--help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) pass+=("$1"); shift ;;
    esac
done
month=$(date -d "$busy" +%Y-%m-01)
case "$scale" in ''|*[!0-9]*|0) echo "run.sh: --scale takes a whole number from 1" >&2; exit 2 ;; esac
# Each scale keeps a database of its own: loading one takes minutes.
[ -n "$db" ] || db=$([ "$scale" = 1 ] && echo tabel_bench || echo "tabel_bench_x$scale")

# The bench program: built from the logic libraries into build/.
if [ ! -d "$here/build" ]; then
    cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$here/build" --target tabel-bench >/dev/null

socket=$("$here/db/cluster.sh" start)
export PGPASSWORD=wuxomel PGOPTIONS="-c client_min_messages=warning"
sql() { psql -X -q -h "$socket" -U sys -v ON_ERROR_STOP=1 "$@"; }

# The plant is loaded again only when its settings or scripts changed.
scripts=("$here/db/schema.sql" "$here/db/upgrade.sql" "$here/bench/plant.sql")
stamp="contractors=$contractors odd_codes=$odd_codes busy=$busy scale=$scale scripts=$(cat "${scripts[@]}" | md5sum | cut -c1-12)"
have=$(sql -d postgres -At -c "select shobj_description(oid, 'pg_database') from pg_database where datname = '$db'")
if [ "$fresh" = 1 ] || [ "$have" != "$stamp" ]; then
    echo "Loading the bench plant into $db ($stamp)..." >&2
    sql -d postgres -c "drop database if exists \"$db\" with (force)" -c "create database \"$db\""
    sql -d "$db" -v month="$month" -v busy="$busy" -v contractors="$contractors" -v odd_codes="$odd_codes" -v scale="$scale" \
        -f "$here/db/schema.sql" -f "$here/db/upgrade.sql" -f "$here/bench/plant.sql" >/dev/null
    # Every statement of the bench database leaves its duration in the log.
    sql -d postgres -c "alter database \"$db\" set log_min_duration_statement = 0" \
        -c "comment on database \"$db\" is '$stamp'"
fi

echo "Plant: 1,000 workers, $(sql -d "$db" -At -c "select count(*) from cmn_contractor.person") contractors" \
     "($([ "$odd_codes" = 1 ] && echo "some codes not numbers" || echo "all codes numbers")), $(sql -d "$db" -At -c \
     "select count(*) from accounts_dep.smena") shift records, busy day $busy" >&2
exec "$here/build/bench/tabel-bench" --db "$db" --host "$socket" --log "$socket/server.log" --busy "$busy" "${pass[@]}"
