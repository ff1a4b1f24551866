-- «Табель»: what the program adds to a plant database that already holds
-- the wage office's schema (db/schema.sql stands in for it here). Safe to
-- run again: every statement replaces or skips what is already there.
--
--   psql -h SERVER -U sys -d DATABASE -v ON_ERROR_STOP=1 -f db/upgrade.sql
--
-- Run it as a user allowed to create indexes on cmn_contractor.person.

SET client_min_messages = warning;

-- The worker number an ERP contractor's code stands for, or null when the
-- code is not a whole number (customers and suppliers carry codes of any
-- kind). Every statement that finds a worker's name compares through this
-- function, so the index below serves it and a code such as 'ERP-7' never
-- makes a statement fail.
CREATE OR REPLACE FUNCTION accounts_dep.worker_code(code text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN code ~ '^\s*[+-]?0*[0-9]{1,15}(\.[0-9]*)?\s*$' THEN round(code::numeric) END
$$;

CREATE INDEX IF NOT EXISTS person_worker_code_idx
    ON cmn_contractor.person (accounts_dep.worker_code(s_code));
ANALYZE cmn_contractor.person;

-- The nomenclature group timesheet sums each line's maintenance records by
-- worker and by group within the month, once per line: without these the
-- month's records are read through for every line.
CREATE INDEX IF NOT EXISTS fatigue_id_p_d_date_idx ON accounts_dep.fatigue (id_p, d_date);
CREATE INDEX IF NOT EXISTS fatigue_id_nom_d_date_idx ON accounts_dep.fatigue (id_nom, d_date);

-- The worker reports sum each worker's maintenance and average-piecework
-- records of the period once per printed line; without this index every one
-- of those sums reads the whole period's records. The included columns let
-- the sums be read from the index alone.
CREATE INDEX IF NOT EXISTS fatigue_id_p_idx
    ON accounts_dep.fatigue (id_p, id_o, d_date) INCLUDE (i_night, id_nom, cnt, price);
ANALYZE accounts_dep.fatigue;

-- The plant's working calendar: only the dates that differ from the rule
-- (Saturdays, Sundays and the Labour Code holidays off, other days working).
-- i_kind: 1 public holiday, 2 weekday made a day off by a transfer, 3 the
-- plant's own holiday, 4 working day, 5 working day one hour shorter.
CREATE TABLE IF NOT EXISTS accounts_dep.work_calendar (
    d_date date PRIMARY KEY,
    i_kind smallint NOT NULL CHECK (i_kind BETWEEN 1 AND 5)
);
