-- «Табель»: what the program adds to a plant database that already holds
-- the wage office's schema (db/schema.sql stands in for it here). Safe to
-- run again: every statement replaces or skips what is already there.
--
--   psql -h SERVER -U sys -d DATABASE -v ON_ERROR_STOP=1 -f db/upgrade.sql
--
-- Run it as a user allowed to create indexes on cmn_contractor.person.

SET client_min_messages = warning;

-- The worker number an ERP contractor's code stands for, read as the cast
-- s_code::t_id (numeric(15,0)) of the office's statements reads it: digits
-- with an optional fraction, rounded to a whole number ('007' is 7, '7.4'
-- is 7); null for any other code (customers and suppliers carry codes of
-- any kind), where the cast would fail. Every statement that finds a
-- worker's name by code compares through this function, so the index below
-- serves it and a code such as 'ERP-7' never makes a statement fail.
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

-- The hours timesheet's tabs sum the month's money of each worker of a
-- shift from the worker's records; with the money columns in the index the
-- sums are read from it alone, a few entries per worker, instead of the
-- month's records being read through once per tab.
CREATE INDEX IF NOT EXISTS smena_w_id_data_money_idx
    ON accounts_dep.smena (w_id, data) INCLUDE (cena, kol_vo, brak);
ANALYZE accounts_dep.smena;

-- Closed months ---------------------------------------------------------------
-- Once a month's wages are paid the office closes it: from then on nothing
-- its pay depends on may be written, whoever writes (this program, an older
-- one, a script, psql), until an administrator opens it again. The rule is
-- kept here, in the database, so no client can step round it.

-- Who did it, as the database sees the session: the program's role (a
-- session setting the program makes at login), the database user and the
-- workplace (the client's address, none for the server's own socket, and
-- the program's name). Kept by the closed months and by the history below.
CREATE TABLE IF NOT EXISTS accounts_dep.month_close (
    year        integer NOT NULL,
    month       integer NOT NULL CHECK (month BETWEEN 1 AND 12),
    closed_at   timestamptz NOT NULL DEFAULT now(),
    app_role    text DEFAULT nullif(current_setting('tabel.role', true), ''),
    db_user     text NOT NULL DEFAULT session_user,
    client_addr text DEFAULT host(inet_client_addr()),
    app_name    text DEFAULT nullif(current_setting('application_name'), ''),
    PRIMARY KEY (year, month)
);

-- "администратор, пользователь sys, рабочее место 10.0.0.7, программа tabel";
-- a session through the server's own socket has no address.
CREATE OR REPLACE FUNCTION accounts_dep.who_text(app_role text, db_user text, client_addr text, app_name text)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN db_user IS NOT NULL THEN
               concat_ws(', ', app_role, 'пользователь ' || db_user,
                         'рабочее место ' || coalesce(client_addr, 'на сервере'), 'программа ' || app_name)
           END
$$;

-- Refuses when one of the months (year * 100 + month) is closed. Each month
-- is first locked shared, the lock the commands of that month hold and a
-- close takes exclusively: a close waits until the write is committed, and
-- a write waits for a close and then sees it. The check reads after the
-- lock, so it sees a close committed meanwhile.
CREATE OR REPLACE FUNCTION accounts_dep.assert_months_open(keys integer[]) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    c accounts_dep.month_close;
BEGIN
    IF keys IS NULL OR cardinality(keys) = 0 THEN
        RETURN;
    END IF;
    -- Ascending, the order every command takes its month locks in.
    PERFORM pg_advisory_xact_lock_shared(780102, k)
       FROM (SELECT DISTINCT k FROM unnest(keys) k WHERE k IS NOT NULL ORDER BY k) m;
    SELECT * INTO c FROM accounts_dep.month_close
     WHERE year * 100 + month = ANY (keys) ORDER BY year, month LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION USING ERRCODE = 'TBC01',
            MESSAGE = format('Месяц %s закрыт %s, закрыл: %s. Данные закрытого месяца изменять нельзя; '
                             'чтобы исправить их, администратор должен сначала открыть месяц '
                             '(«Табель» → «Закрытие месяца»).',
                             lpad(c.month::text, 2, '0') || '.' || c.year,
                             to_char(c.closed_at, 'DD.MM.YYYY в HH24:MI'),
                             accounts_dep.who_text(c.app_role, c.db_user, c.client_addr, c.app_name));
    END IF;
END $$;

-- Shift records: inserts and deletes of a closed month's records, and
-- changes of the columns pay and hours depend on (also a change that moves
-- a record into or out of a closed month). The ERP's link columns (id_doc,
-- id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) stay writable, and
-- so does vvod, the moment of entry. One check per statement over all its
-- rows, so a statement of thousands of rows costs one lookup.
CREATE OR REPLACE FUNCTION accounts_dep.smena_month_guard() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        PERFORM accounts_dep.assert_months_open(ARRAY(
            SELECT DISTINCT (extract(year FROM data) * 100 + extract(month FROM data))::integer FROM new_rows));
    ELSIF TG_OP = 'DELETE' THEN
        PERFORM accounts_dep.assert_months_open(ARRAY(
            SELECT DISTINCT (extract(year FROM data) * 100 + extract(month FROM data))::integer FROM old_rows));
    ELSE
        PERFORM accounts_dep.assert_months_open(ARRAY(
            SELECT DISTINCT (extract(year FROM d) * 100 + extract(month FROM d))::integer
              FROM old_rows o JOIN new_rows n ON n.id = o.id
             CROSS JOIN LATERAL (VALUES (o.data), (n.data)) AS v(d)
             WHERE (o.w_id, o.i_id, o.o_id, o.cena, o.kol_vo, o.brak, o.data, o.smena, o.color, o."time", o.ok, o.prize)
                   IS DISTINCT FROM
                   (n.w_id, n.i_id, n.o_id, n.cena, n.kol_vo, n.brak, n.data, n.smena, n.color, n."time", n.ok, n.prize)));
    END IF;
    RETURN NULL;
END $$;

-- Maintenance and average-piecework records: every column counts. The
-- month is both the record's date and its month columns.
CREATE OR REPLACE FUNCTION accounts_dep.fatigue_month_guard() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        PERFORM accounts_dep.assert_months_open(ARRAY(
            SELECT DISTINCT k FROM new_rows r CROSS JOIN LATERAL (VALUES
                ((extract(year FROM r.d_date) * 100 + extract(month FROM r.d_date))::integer),
                (r.i_year * 100 + r.i_mnth)) AS v(k)));
    ELSIF TG_OP = 'DELETE' THEN
        PERFORM accounts_dep.assert_months_open(ARRAY(
            SELECT DISTINCT k FROM old_rows r CROSS JOIN LATERAL (VALUES
                ((extract(year FROM r.d_date) * 100 + extract(month FROM r.d_date))::integer),
                (r.i_year * 100 + r.i_mnth)) AS v(k)));
    ELSE
        PERFORM accounts_dep.assert_months_open(ARRAY(
            SELECT DISTINCT k
              FROM old_rows o JOIN new_rows n ON n.id = o.id
             CROSS JOIN LATERAL (VALUES
                ((extract(year FROM o.d_date) * 100 + extract(month FROM o.d_date))::integer),
                (o.i_year * 100 + o.i_mnth),
                ((extract(year FROM n.d_date) * 100 + extract(month FROM n.d_date))::integer),
                (n.i_year * 100 + n.i_mnth)) AS v(k)
             WHERE o IS DISTINCT FROM n));
    END IF;
    RETURN NULL;
END $$;

-- The hours timesheet rows: what the cell upkeep and the rebuilds write.
CREATE OR REPLACE FUNCTION accounts_dep.h_tabel_month_guard() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        PERFORM accounts_dep.assert_months_open(ARRAY(SELECT DISTINCT year * 100 + month FROM new_rows));
    ELSIF TG_OP = 'DELETE' THEN
        PERFORM accounts_dep.assert_months_open(ARRAY(SELECT DISTINCT year * 100 + month FROM old_rows));
    ELSE
        PERFORM accounts_dep.assert_months_open(ARRAY(
            SELECT DISTINCT k FROM old_rows o JOIN new_rows n ON n.id = o.id
             CROSS JOIN LATERAL (VALUES (o.year * 100 + o.month), (n.year * 100 + n.month)) AS v(k)
             WHERE o IS DISTINCT FROM n));
    END IF;
    RETURN NULL;
END $$;

-- Emptying a table whole would take the closed months with it.
CREATE OR REPLACE FUNCTION accounts_dep.truncate_month_guard() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM accounts_dep.assert_months_open(ARRAY(SELECT year * 100 + month FROM accounts_dep.month_close));
    RETURN NULL;
END $$;

-- Statement triggers for insert, update and delete that see the statement's
-- rows as old_rows/new_rows, and one for truncate, named <table>_<kind>_...;
-- dropped first, so this file can run again. For this file's run only.
CREATE OR REPLACE FUNCTION pg_temp.install_statement_triggers(
    tables text[], kind text, rows_function text, truncate_timing text, truncate_function text)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY tables LOOP
        EXECUTE format('DROP TRIGGER IF EXISTS %1$s_%2$s_insert ON accounts_dep.%1$s', t, kind);
        EXECUTE format('DROP TRIGGER IF EXISTS %1$s_%2$s_update ON accounts_dep.%1$s', t, kind);
        EXECUTE format('DROP TRIGGER IF EXISTS %1$s_%2$s_delete ON accounts_dep.%1$s', t, kind);
        EXECUTE format('DROP TRIGGER IF EXISTS %1$s_%2$s_truncate ON accounts_dep.%1$s', t, kind);
        EXECUTE format('CREATE TRIGGER %1$s_%2$s_insert AFTER INSERT ON accounts_dep.%1$s '
                       'REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT '
                       'EXECUTE FUNCTION accounts_dep.%3$s()', t, kind, format(rows_function, t));
        EXECUTE format('CREATE TRIGGER %1$s_%2$s_update AFTER UPDATE ON accounts_dep.%1$s '
                       'REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT '
                       'EXECUTE FUNCTION accounts_dep.%3$s()', t, kind, format(rows_function, t));
        EXECUTE format('CREATE TRIGGER %1$s_%2$s_delete AFTER DELETE ON accounts_dep.%1$s '
                       'REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT '
                       'EXECUTE FUNCTION accounts_dep.%3$s()', t, kind, format(rows_function, t));
        EXECUTE format('CREATE TRIGGER %1$s_%2$s_truncate %3$s TRUNCATE ON accounts_dep.%1$s '
                       'FOR EACH STATEMENT EXECUTE FUNCTION accounts_dep.%4$s()', t, kind, truncate_timing,
                       truncate_function);
    END LOOP;
END $$;

-- A closed month's guards: each table its own (%s is the table).
DO $$ BEGIN
    PERFORM pg_temp.install_statement_triggers(ARRAY['smena', 'fatigue', 'h_tabel'], 'month', '%s_month_guard',
                                               'BEFORE', 'truncate_month_guard');
END $$;

-- History of changes to pay ---------------------------------------------------
-- Every insert, change and delete of shift records, maintenance records and
-- norms, with who made it (as for a closed month) and the row before and
-- after. Commands that rewrite many rows at once (the average-piecework
-- recalculation) set tabel.batch for their transaction and write one line
-- of their own instead; so do the rebuilds, closes and reopens, which touch
-- no recorded table row by row.
CREATE TABLE IF NOT EXISTS accounts_dep.change_log (
    id          bigserial PRIMARY KEY,
    changed_at  timestamptz NOT NULL DEFAULT now(),
    app_role    text DEFAULT nullif(current_setting('tabel.role', true), ''),
    db_user     text NOT NULL DEFAULT session_user,
    client_addr text DEFAULT host(inet_client_addr()),
    app_name    text DEFAULT nullif(current_setting('application_name'), ''),
    table_name  text NOT NULL,   -- smena, fatigue, norm; h_tabel, month_close for commands
    operation   text NOT NULL,   -- insert, update, delete, truncate; rebuild, recalculate, close, reopen
    row_id      bigint,
    year        integer,         -- the month a command worked on
    month       integer,
    row_count   integer,         -- rows a command wrote
    old_row     jsonb,
    new_row     jsonb
);
CREATE INDEX IF NOT EXISTS change_log_changed_at_idx ON accounts_dep.change_log (changed_at);

CREATE OR REPLACE FUNCTION accounts_dep.log_changes() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF coalesce(current_setting('tabel.batch', true), '') = 'on' THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'INSERT' THEN
        INSERT INTO accounts_dep.change_log (table_name, operation, row_id, new_row)
        SELECT TG_TABLE_NAME, 'insert', n.id, to_jsonb(n) FROM new_rows n ORDER BY n.id;
    ELSIF TG_OP = 'DELETE' THEN
        INSERT INTO accounts_dep.change_log (table_name, operation, row_id, old_row)
        SELECT TG_TABLE_NAME, 'delete', o.id, to_jsonb(o) FROM old_rows o ORDER BY o.id;
    ELSIF TG_OP = 'UPDATE' THEN
        INSERT INTO accounts_dep.change_log (table_name, operation, row_id, old_row, new_row)
        SELECT TG_TABLE_NAME, 'update', n.id, to_jsonb(o), to_jsonb(n)
          FROM old_rows o JOIN new_rows n ON n.id = o.id
         WHERE o IS DISTINCT FROM n ORDER BY n.id;
    ELSE
        INSERT INTO accounts_dep.change_log (table_name, operation) VALUES (TG_TABLE_NAME, 'truncate');
    END IF;
    RETURN NULL;
END $$;

DO $$ BEGIN
    PERFORM pg_temp.install_statement_triggers(ARRAY['smena', 'fatigue', 'norm'], 'log', 'log_changes', 'AFTER',
                                               'log_changes');
END $$;
