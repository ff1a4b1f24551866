#!/usr/bin/env bash
# Two workplaces saving the same position, and the first hours timesheet row
# of the same worker's month, at the same moment, over and over: counts the
# duplicates the database ends with (there must be none).
#
#   bench/race.sh [rounds]     (default 1000)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rounds=${1:-1000}
db=tabel_race

if [ ! -d "$here/build" ]; then
    cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$here/build" --target tabel-race >/dev/null

socket=$("$here/db/cluster.sh" start)
export PGPASSWORD=wuxomel PGOPTIONS="-c client_min_messages=warning"
sql() { psql -X -q -h "$socket" -U sys -v ON_ERROR_STOP=1 "$@"; }
sql -d postgres -c "drop database if exists \"$db\" with (force)" -c "create database \"$db\""
sql -d "$db" -f "$here/db/schema.sql" -f "$here/db/upgrade.sql" >/dev/null
# The workers and operations the races write records for: a record is only
# written for a worker and an operation that exist.
sql -d "$db" -v rounds="$rounds" >/dev/null <<'SQL'
insert into accounts_dep.person (id, fio)
select g, 'Рабочий ' || g
  from generate_series(0, :rounds) r, lateral (values (100000 + r), (200000 + r)) w(g);
insert into accounts_dep.oper (id, vid, naimen, i_id) values (30, 2, 0, 1001), (31, 3, 0, 1001);
SQL

started=$(date +%s)
status=0
"$here/build/bench/tabel-race" --db "$db" --host "$socket" --rounds "$rounds" || status=$?
echo "took $(( $(date +%s) - started )) s"
sql -d postgres -c "drop database if exists \"$db\" with (force)"
exit $status
