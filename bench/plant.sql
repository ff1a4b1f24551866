-- «Табель» bench: a plant-sized database.
--
-- Load after db/schema.sql and db/upgrade.sql into an empty database (bench/run.sh does this):
--   psql -v ON_ERROR_STOP=1 -v month=2026-12-01 -v busy=2026-12-11 \
--        -v contractors=20000 -v odd_codes=1 -d DB -f db/schema.sql -f db/upgrade.sql -f bench/plant.sql
--
--   month        first day of the month the shift records fill
--   busy         the busy day inside that month: 2,000 records in each of the
--                shifts 1, 2, 3 and overtime
--   contractors  ERP contractors besides the workers (customers, suppliers)
--   odd_codes    1: a few of them carry codes that are not numbers ('ERP-7',
--                'К-0042', an empty code); 0: every code is a number
--
-- What it makes: 1,000 workers (mirrored into cmn_contractor.person by the
-- schema's trigger), 13 nomenclature groups with 300 products, 13 operation
-- types, 3,000 operations with about 3,400 norms, a month of about 65,000
-- shift records (helper, painting operator and brigade share lines among
-- them), about 1,300 maintenance and average-piecework records, and the
-- hours timesheet rows the records imply (shift rows and maintenance rows,
-- computed the way the month rebuild computes them).
--
-- Workers 1..400 work shift 1, 401..720 shift 2, 721..940 shift 3;
-- 941..950 are helpers, 951..955 painting operators and 956..960 brigade
-- members (share lines in shift 1); 961..1000 do maintenance work (7777) and
-- average piecework (7778), by day and by night, for several groups.
-- Nothing is random: the spread comes from fixed arithmetic on the day
-- number and the worker number, so two loads are equal.

SET client_min_messages = warning;

BEGIN;

-- A generated plant starts with an empty history of changes: its records
-- are not changes anybody made.
ALTER TABLE accounts_dep.smena DISABLE TRIGGER smena_log_insert;
ALTER TABLE accounts_dep.fatigue DISABLE TRIGGER fatigue_log_insert;
ALTER TABLE accounts_dep.norm DISABLE TRIGGER norm_log_insert;

CREATE TEMP TABLE bench_cfg AS
SELECT :'month'::date AS m0,
       (:'month'::date + interval '1 month')::date AS m1,
       :'busy'::date AS busy,
       (:'contractors')::integer AS contractors,
       (:'odd_codes')::integer AS odd_codes,
       greatest(1, (:'scale')::integer) AS scale;

DO $$
BEGIN
    IF (SELECT busy < m0 OR busy >= m1 FROM bench_cfg) THEN
        RAISE EXCEPTION 'the busy day must lie in the month';
    END IF;
END $$;

CREATE FUNCTION pg_temp.round_even(x numeric, n integer) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
               WHEN abs(x * 10::numeric ^ n - trunc(x * 10::numeric ^ n)) = 0.5
                    AND mod(trunc(x * 10::numeric ^ n), 2) = 0
               THEN trunc(x * 10::numeric ^ n) / 10::numeric ^ n
               ELSE round(x, n)
           END
$$;

-- Workers --------------------------------------------------------------------
INSERT INTO accounts_dep.person (id, fio, s_staffpos_hl)
SELECT w,
       (ARRAY['Иванов','Петров','Сидоров','Кузнецов','Смирнов','Васильев','Попов','Соколов',
              'Михайлов','Новиков','Фёдоров','Морозов','Волков','Алексеев','Лебедев','Семёнов',
              'Егоров','Павлов','Козлов','Степанов','Николаев','Орлов','Андреев','Макаров',
              'Никитин','Захаров','Зайцев','Соловьёв','Борисов','Яковлев','Григорьев','Романов',
              'Воробьёв','Сергеев','Кузьмин','Фролов','Александров','Дмитриев','Королёв','Гусев',
              'Киселёв','Ильин','Максимов','Поляков','Сорокин','Виноградов','Ковалёв','Белов',
              'Медведев','Антонов','Тарасов','Жуков','Баранов','Филиппов','Комаров','Давыдов',
              'Беляев','Герасимов','Богданов','Осипов','Сидорченко','Матвеев','Титов','Марков'])[1 + w % 64]
       || ' ' ||
       (ARRAY['Иван','Сергей','Алексей','Дмитрий','Андрей','Николай','Владимир','Евгений',
              'Олег','Павел','Игорь','Виктор','Роман','Константин','Артём','Григорий',
              'Максим','Юрий','Станислав','Валерий','Анатолий','Василий','Михаил','Кирилл',
              'Геннадий','Леонид','Тимофей','Борис','Денис','Фёдор','Илья'])[1 + (w / 64) % 31]
       || ' ' ||
       (ARRAY['Иванович','Сергеевич','Николаевич','Петрович','Александрович','Викторович',
              'Геннадьевич','Михайлович','Юрьевич','Андреевич','Валентинович','Олегович',
              'Львович','Денисович','Павлович','Игоревич','Борисович','Евгеньевич','Анатольевич',
              'Фёдорович','Степанович','Ильич','Вадимович'])[1 + (w * 7) % 23],
       CASE
           WHEN w BETWEEN 941 AND 950 THEN 'Подсобный рабочий'
           WHEN w BETWEEN 951 AND 955 THEN 'Оператор покрасочной камеры'
           WHEN w BETWEEN 956 AND 960 THEN 'Слесарь-сборщик'
           WHEN w BETWEEN 961 AND 990 THEN (ARRAY['Слесарь-ремонтник','Электромонтёр'])[1 + w % 2]
           WHEN w > 990 THEN 'Ученик электросварщика'
           ELSE (ARRAY['Резчик металла','Маляр','Маляр','Электросварщик','Гибщик','Слесарь-сборщик',
                       'Токарь','Упаковщик','Сверловщик','Фрезеровщик','Слесарь','Штамповщик',
                       'Шлифовщик'])[1 + w % 13]
       END
FROM generate_series(1, 1000) w;
DO $$ BEGIN PERFORM setval('accounts_dep.person_id_seq', 1000); END $$;

-- The rest of the ERP's contractors: customers and suppliers with numeric
-- codes far from any worker number, and a few codes that are not numbers.
INSERT INTO cmn_contractor.person (s_code, s_caption)
SELECT CASE
           WHEN c.odd_codes = 1 AND n % 997 = 7 THEN 'ERP-' || n
           WHEN c.odd_codes = 1 AND n % 1499 = 42 THEN 'К-' || lpad(n::text, 4, '0')
           WHEN c.odd_codes = 1 AND n % 4999 = 100 THEN ''
           WHEN n % 2503 = 11 THEN NULL
           ELSE (200000 + n)::text
       END,
       (ARRAY['ООО «', 'АО «', 'ИП ', 'ПАО «', 'ООО ТД «'])[1 + n % 5]
       || (ARRAY['Металлснаб','Уралсталь','Профиль','Крепёж','Сибтранс','Вектор','Стройкомплект',
                 'Техносфера','Альянс','Меридиан','Гранит','Север','Ресурс'])[1 + (n / 5) % 13]
       || '-' || n
       || CASE WHEN n % 5 = 2 THEN '' ELSE '»' END
FROM bench_cfg c, generate_series(1, c.contractors) n;

-- Nomenclature groups and products ------------------------------------------
INSERT INTO cmn_classifier.item (id, s_caption, b_excluded)
SELECT 100 + g,
       (ARRAY['Стеллажи и полки','Металлоконструкции','Ограждения','Металлическая мебель',
              'Лестницы и площадки','Ворота и калитки','Навесы','Контейнеры','Тележки',
              'Шкафы электрические','Опоры освещения','Детали машин','Снято с производства'])[g],
       CASE WHEN g = 13 THEN 1 ELSE 0 END
FROM generate_series(1, 13) g;

-- 300 products, 25 per group of the twelve in use.
INSERT INTO cmn_gds_and_srv.gds_and_srv (id, s_caption, massa, id_class_item)
SELECT 1000 + p,
       (ARRAY['Стеллаж СТ-','Ферма ФС-','Секция ограждения СО-','Шкаф ШР-','Лестница Л-',
              'Ворота ВР-','Навес НВ-','Контейнер КМ-','Тележка ТГ-','Шкаф ЩР-','Опора ОП-',
              'Вал В-'])[1 + (p - 1) % 12]
       || (100 + ((p - 1) / 12) * 50)::text,
       round((1.5 + ((p * 37) % 1200) / 10.0)::numeric, 6) + ((p * 13) % 1000) / 1000000.0,
       101 + (p - 1) % 12
FROM generate_series(1, 300) p;

-- Operation types (2 and 3, the painting types, come with the schema) -------
INSERT INTO accounts_dep.vid_oper (id, vid) VALUES
    (1,  'Резка'),
    (4,  'Сварка'),
    (5,  'Гибка'),
    (6,  'Сборка'),
    (7,  'Токарная'),
    (8,  'Упаковка'),
    (9,  'Сверловка'),
    (10, 'Фрезерная'),
    (11, 'Зачистка'),
    (12, 'Штамповка'),
    (13, 'Шлифовка');

-- Operations and norms ---------------------------------------------------------
-- Ten operations per product, each of another type; blanks for the cutting,
-- bending, turning, drilling, milling and stamping types. The piece price
-- grows with the product's mass; every seventh operation has a second,
-- dearer norm.
CREATE TEMP TABLE bench_oper AS
SELECT (p - 1) * 10 + j + 1 AS o_id,
       1000 + p AS i_id,
       1 + (p + j * 4) % 13 AS vid,
       p, j
FROM generate_series(1, 300) p, generate_series(0, 9) j;

INSERT INTO accounts_dep.oper (id, vid, naimen, i_id, cena_new)
SELECT o_id, vid, CASE WHEN vid IN (1, 5, 7, 9, 10, 12) THEN 1 ELSE 0 END, i_id, 0
FROM bench_oper ORDER BY o_id;

CREATE TEMP TABLE bench_price AS
SELECT o.o_id, o.vid,
       pg_temp.round_even(
           (ARRAY[1.35, 6.20, 3.75, 12.50, 2.10, 8.40, 18.40, 4.15, 1.625, 12.60, 2.10, 0.8475, 3.30])[o.vid]
           * (0.4 + g.massa / 40.0), 4) AS price
FROM bench_oper o JOIN cmn_gds_and_srv.gds_and_srv g ON g.id = o.i_id;

INSERT INTO accounts_dep.norm (o_id, norma, prize, price)
SELECT o_id, greatest(1, round(1800 / price))::integer,
       CASE vid WHEN 4 THEN 10 WHEN 2 THEN 5 ELSE 0 END,
       price::double precision
FROM (SELECT o_id, vid, price, 1 AS n FROM bench_price
      UNION ALL
      SELECT o_id, vid, pg_temp.round_even(price * 1.05, 4), 2 FROM bench_price WHERE o_id % 7 = 0) x
ORDER BY o_id, n;

-- Operations of each type, numbered, with the price the price list hands
-- over (the lowest norm price).
CREATE TEMP TABLE bench_opvid AS
SELECT o.o_id, o.i_id, o.vid, p.price,
       (row_number() OVER (PARTITION BY o.vid ORDER BY o.o_id) - 1)::integer AS rn,
       (count(*) OVER (PARTITION BY o.vid))::integer AS cnt
FROM bench_oper o JOIN bench_price p ON p.o_id = o.o_id;

-- Calendar ---------------------------------------------------------------------
CREATE TEMP TABLE bench_day AS
SELECT d::date AS data,
       extract(day FROM d)::integer AS k,
       extract(isodow FROM d)::integer AS dow,
       d::date = c.busy AS busy
FROM bench_cfg c, generate_series(c.m0, c.m1 - 1, interval '1 day') d;

-- Positions: worker, day, shift, position number and hours --------------------
CREATE TEMP TABLE bench_pos (w_id integer, data date, k integer, dow integer, busy boolean,
                             smena integer, j integer, hours integer);

-- Ordinary working days: nine in ten piece workers come, one to five
-- positions that fill eight hours.
INSERT INTO bench_pos
SELECT w, d.data, d.k, d.dow, false,
       CASE WHEN w <= 400 THEN 1 WHEN w <= 720 THEN 2 ELSE 3 END,
       j,
       CASE WHEN j = 0 THEN 8 - (n.npos - 1) * (8 / n.npos) ELSE 8 / n.npos END
FROM bench_day d
CROSS JOIN generate_series(1, 940) w
CROSS JOIN LATERAL (SELECT 1 + (w + d.k) % 5 AS npos) n
CROSS JOIN LATERAL generate_series(0, n.npos - 1) j
WHERE d.dow <= 5 AND NOT d.busy AND (w * 3 + d.k * 7) % 10 <> 0;

-- Saturdays: a small crew, one six-hour position.
INSERT INTO bench_pos
SELECT w, d.data, d.k, d.dow, false,
       CASE WHEN w <= 400 THEN 1 WHEN w <= 720 THEN 2 ELSE 3 END, 0, 6
FROM bench_day d CROSS JOIN generate_series(10, 940, 10) w
WHERE d.dow = 6 AND NOT d.busy;

-- Overtime after shifts 1 and 2 on some working days.
INSERT INTO bench_pos
SELECT w, d.data, d.k, d.dow, false, 4, 0, 2 + (w + d.k) % 3
FROM bench_day d CROSS JOIN generate_series(1, 720) w
WHERE d.dow <= 5 AND NOT d.busy AND (w + 2 * d.k) % 17 = 0 AND (w * 3 + d.k * 7) % 10 <> 0;

-- The busy day: 2,000 records in each shift (shift 1 leaves room for its
-- twenty share lines); every worker of the shift has several one-hour
-- positions, the first takes what is left of eight hours.
INSERT INTO bench_pos
SELECT s.first + r % s.n, d.data, d.k, d.dow, true, s.smena, r / s.n,
       CASE WHEN r / s.n = 0
            THEN greatest(1, 8 - ((s.total - 1 - r % s.n) / s.n))
            ELSE 1 END
FROM bench_day d
CROSS JOIN (VALUES (1, 1, 400, 1980), (2, 401, 320, 2000), (3, 721, 220, 2000)) s(smena, first, n, total)
CROSS JOIN LATERAL generate_series(0, s.total - 1) r
WHERE d.busy;

-- Overtime of the busy day: workers of shifts 1 and 2, two or three
-- one-hour positions each.
INSERT INTO bench_pos
SELECT 1 + (r * 7) % 720, d.data, d.k, d.dow, true, 4, r / 720, 1
FROM bench_day d CROSS JOIN generate_series(0, 1999) r
WHERE d.busy;

-- Shift records ---------------------------------------------------------------
-- The worker's operation type follows his number; the operation among that
-- type's operations follows worker, day and position. Price: the lowest norm
-- price, doubled on Saturdays and Sundays, × 1.2 in the third shift, × 1.5 in
-- overtime; 4 decimals. Quantity: what earns 1400..2210 a day. Colour: the
-- painting type is done in primer (1) or a RAL colour.
INSERT INTO accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color,
                                "time", vvod, ok, prize, id_doc, id_doc_item,
                                f_gds_qty_use, id_gds_use, id_cons_use)
SELECT p.w_id, o.i_id, o.o_id,
       pg_temp.round_even(o.price
                          * CASE WHEN p.dow >= 6 THEN 2 ELSE 1 END
                          * CASE p.smena WHEN 3 THEN 1.2 WHEN 4 THEN 1.5 ELSE 1 END, 4)::double precision,
       q.qty,
       CASE WHEN (p.k * 5 + p.w_id + p.j) % 9 = 0 THEN greatest(1, q.qty / 50) ELSE 0 END,
       p.data, p.smena,
       CASE WHEN o.vid = 2
            THEN (ARRAY[1, 9003, 3020, 5015, 7035, 6005, 9005, 1])[1 + (p.k + p.w_id + p.j) % 8]
            ELSE 0 END,
       p.hours,
       p.data + time '07:30' + ((p.w_id * 7 + p.j * 13) % 600) * interval '1 minute',
       CASE WHEN (p.w_id * 31 + p.k * 17 + p.j) % 503 = 0 THEN 'ta'
            WHEN p.busy THEN CASE WHEN (p.w_id + p.j) % 3 = 0 THEN 'ok' ELSE 'no' END
            WHEN (p.k + p.w_id + p.j) % 6 = 0 THEN 'да'
            WHEN (p.k * 7 + p.w_id) % 29 = 0 THEN 'no'
            ELSE 'ok' END,
       0, 0, 0, 0, 0, 0
FROM bench_pos p
JOIN bench_opvid o ON o.vid = 1 + p.w_id % 13
                  AND o.rn = (p.w_id * 3 + p.k * 7 + p.j * 11) % o.cnt
CROSS JOIN LATERAL (SELECT least(5000, greatest(1, round((1400 + ((p.k * 13 + p.w_id * 7) % 10) * 90)
                                                         * greatest(p.hours, 1) / 8.0 / o.price)))::integer AS qty) q
ORDER BY p.data, p.smena, p.w_id, p.j;

-- Share lines in shift 1 on every working day and on the busy day: helpers
-- (7779, on the product of a position of the shift), painting operators
-- (7780) and brigade members (7781), eight hours each; the line's price is
-- the pay (hours × rate × factor), one piece.
INSERT INTO accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color,
                                "time", vvod, ok, prize, id_doc, id_doc_item,
                                f_gds_qty_use, id_gds_use, id_cons_use)
SELECT w, m.i_id, m.o_id,
       pg_temp.round_even(8 * (150 + (w * 7 + d.k * 3) % 40 + ((w + d.k) % 100) / 100.0) * m.factor, 2)::double precision,
       1, 0, d.data, 1, m.color, 8,
       d.data + time '16:40' + w * interval '1 minute',
       CASE WHEN d.busy THEN 'no' WHEN d.k % 6 = 0 THEN 'да' ELSE 'ok' END,
       0, 0, 0, 0, 0, 0
FROM bench_day d
CROSS JOIN generate_series(941, 960) w
CROSS JOIN LATERAL (
    SELECT CASE WHEN w <= 950 THEN 1001 + (w * 7 + d.k) % 300
                WHEN w <= 955 THEN 7780 ELSE 7781 END AS i_id,
           CASE WHEN w <= 950 THEN 7779 WHEN w <= 955 THEN 7780 ELSE 7781 END AS o_id,
           CASE WHEN w <= 950 THEN 0 WHEN w <= 955 THEN 7780 ELSE 7781 END AS color,
           CASE WHEN w <= 950 THEN 0.7 WHEN w <= 955 THEN 1.2 ELSE 0.7 END AS factor) m
WHERE d.dow <= 5 OR d.busy
ORDER BY d.data, w;

-- A bigger plant's month (--scale N): every shift record of the month N
-- times, as N times the crews would enter on the same workers and days. The
-- lines of the reports and sheets stay as many; what they sum grows N-fold.
INSERT INTO accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color,
                                "time", vvod, ok, prize, id_doc, id_doc_item,
                                f_gds_qty_use, id_gds_use, id_cons_use)
SELECT s.w_id, s.i_id, s.o_id, s.cena, s.kol_vo, s.brak, s.data, s.smena, s.color,
       s."time", s.vvod + copy * interval '1 second', s.ok, s.prize, s.id_doc, s.id_doc_item,
       s.f_gds_qty_use, s.id_gds_use, s.id_cons_use
FROM accounts_dep.smena s, bench_cfg c, generate_series(2, c.scale) copy
ORDER BY s.data, s.smena, s.w_id, copy;

-- Maintenance and average-piecework records -----------------------------------
-- Workers 961..990 do maintenance work, a third of them at night; 991..1000
-- are paid at the average piecework rate; a few piece workers too, on days
-- their machine was down. Hourly price: 150 (maintenance) or 180 (average
-- piecework), doubled on days off, × 1.2 at night.
CREATE TEMP TABLE bench_fat AS
SELECT d.data, d.dow, w AS w_id,
       CASE WHEN w <= 990 THEN 7777 ELSE 7778 END AS kind,
       101 + (w + d.k) % 6 AS grp,
       CASE WHEN w <= 990 AND w % 3 = 0 THEN 1 ELSE 0 END AS night,
       CASE WHEN d.dow <= 5 THEN 8 ELSE 6 END AS hrs
FROM bench_day d CROSS JOIN generate_series(961, 1000) w
WHERE d.dow <= 5 OR d.busy OR (d.dow = 6 AND w % 4 = 0)
UNION ALL
SELECT d.data, d.dow, w, 7778, 101 + w % 12, 0, 4
FROM bench_day d CROSS JOIN generate_series(1, 940) w
WHERE d.dow <= 5 AND NOT d.busy AND (w + d.k * 11) % 97 = 0;

INSERT INTO accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena,
                                  cnt, price, i_holiday, i_night)
SELECT f.grp, f.kind, f.w_id, f.data,
       extract(month FROM f.data)::integer, extract(year FROM f.data)::integer, 1,
       f.hrs,
       CASE f.kind WHEN 7777 THEN 150 ELSE 180 END
         * CASE WHEN f.dow >= 6 THEN 2 ELSE 1 END
         * CASE WHEN f.night = 1 THEN 6 ELSE 5 END / 5,
       CASE WHEN f.dow >= 6 THEN 1 ELSE 0 END,
       f.night
FROM bench_fat f
ORDER BY f.data, f.w_id, f.kind;

-- Hours timesheet ----------------------------------------------------------------
-- Day totals first: per worker, date and shift the hours of all records (all
-- of them count, share lines and struck-off lines too); per worker, kind,
-- night flag, group and date the maintenance hours.
CREATE TEMP TABLE bench_day_hours AS
SELECT w_id, extract(month FROM data)::integer AS month, extract(year FROM data)::integer AS year,
       smena, extract(day FROM data)::integer AS day, sum("time")::integer AS t
FROM accounts_dep.smena
GROUP BY w_id, data, smena;

CREATE TEMP TABLE bench_fat_hours AS
SELECT id_p::integer AS w_id, id_o::integer AS kind, i_night, id_nom, i_mnth AS month, i_year AS year,
       extract(day FROM d_date)::integer AS day, sum(cnt)::integer AS t
FROM accounts_dep.fatigue
GROUP BY id_p, id_o, i_night, id_nom, i_mnth, i_year, d_date;

-- Shift rows: one per worker, month, year and shift; days without records
-- stay empty.
INSERT INTO accounts_dep.h_tabel (w_id, month, year, smena, i_type, i_night,
    d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, d16,
    d17, d18, d19, d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31)
SELECT w_id, month, year, smena, 0, 0,
    max(t) FILTER (WHERE day = 1), max(t) FILTER (WHERE day = 2), max(t) FILTER (WHERE day = 3), max(t) FILTER (WHERE day = 4),
    max(t) FILTER (WHERE day = 5), max(t) FILTER (WHERE day = 6), max(t) FILTER (WHERE day = 7), max(t) FILTER (WHERE day = 8),
    max(t) FILTER (WHERE day = 9), max(t) FILTER (WHERE day = 10), max(t) FILTER (WHERE day = 11), max(t) FILTER (WHERE day = 12),
    max(t) FILTER (WHERE day = 13), max(t) FILTER (WHERE day = 14), max(t) FILTER (WHERE day = 15), max(t) FILTER (WHERE day = 16),
    max(t) FILTER (WHERE day = 17), max(t) FILTER (WHERE day = 18), max(t) FILTER (WHERE day = 19), max(t) FILTER (WHERE day = 20),
    max(t) FILTER (WHERE day = 21), max(t) FILTER (WHERE day = 22), max(t) FILTER (WHERE day = 23), max(t) FILTER (WHERE day = 24),
    max(t) FILTER (WHERE day = 25), max(t) FILTER (WHERE day = 26), max(t) FILTER (WHERE day = 27), max(t) FILTER (WHERE day = 28),
    max(t) FILTER (WHERE day = 29), max(t) FILTER (WHERE day = 30), max(t) FILTER (WHERE day = 31)
FROM bench_day_hours
GROUP BY year, month, smena, w_id
ORDER BY year, month, smena, w_id;

-- Maintenance rows: shift 0, one per worker, kind, night flag, group, month
-- and year.
INSERT INTO accounts_dep.h_tabel (w_id, month, year, smena, i_type, i_night, id_nom,
    d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, d16,
    d17, d18, d19, d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31)
SELECT w_id, month, year, 0, kind, i_night, id_nom,
    max(t) FILTER (WHERE day = 1), max(t) FILTER (WHERE day = 2), max(t) FILTER (WHERE day = 3), max(t) FILTER (WHERE day = 4),
    max(t) FILTER (WHERE day = 5), max(t) FILTER (WHERE day = 6), max(t) FILTER (WHERE day = 7), max(t) FILTER (WHERE day = 8),
    max(t) FILTER (WHERE day = 9), max(t) FILTER (WHERE day = 10), max(t) FILTER (WHERE day = 11), max(t) FILTER (WHERE day = 12),
    max(t) FILTER (WHERE day = 13), max(t) FILTER (WHERE day = 14), max(t) FILTER (WHERE day = 15), max(t) FILTER (WHERE day = 16),
    max(t) FILTER (WHERE day = 17), max(t) FILTER (WHERE day = 18), max(t) FILTER (WHERE day = 19), max(t) FILTER (WHERE day = 20),
    max(t) FILTER (WHERE day = 21), max(t) FILTER (WHERE day = 22), max(t) FILTER (WHERE day = 23), max(t) FILTER (WHERE day = 24),
    max(t) FILTER (WHERE day = 25), max(t) FILTER (WHERE day = 26), max(t) FILTER (WHERE day = 27), max(t) FILTER (WHERE day = 28),
    max(t) FILTER (WHERE day = 29), max(t) FILTER (WHERE day = 30), max(t) FILTER (WHERE day = 31)
FROM bench_fat_hours
GROUP BY year, month, kind, w_id, i_night, id_nom
ORDER BY year, month, kind, w_id, i_night, id_nom;

-- Version row: an old build stamp, so any client build is newer. ------------
INSERT INTO accounts_dep.ver (d, t, delim) VALUES (20240101, 0, '');

DO $$
BEGIN
    PERFORM setval('accounts_dep.vid_oper_id_seq', 10000);
    PERFORM setval('accounts_dep.oper_id_seq', 10000);
END $$;

ALTER TABLE accounts_dep.smena ENABLE TRIGGER smena_log_insert;
ALTER TABLE accounts_dep.fatigue ENABLE TRIGGER fatigue_log_insert;
ALTER TABLE accounts_dep.norm ENABLE TRIGGER norm_log_insert;

COMMIT;

ANALYZE;
