-- The numbers of the nomenclature group sheet (7778) in one read: each
-- worker's timesheet rows of the kind summed per group and day or night,
-- with the hours and money of the month's records of the same line. The
-- per-night rate and the group totals follow from these sums. No order:
-- the anchor of groups-7778.

with f as (select f.id_p, f.id_nom, f.i_night, sum(f.cnt) cnt, sum(f.cnt*f.price) money from accounts_dep.fatigue f where f.d_date >= :date1 and f.d_date < :date2 and f.id_o = 7778 group by f.id_p, f.id_nom, f.i_night)
select p.s_caption, i.s_caption, h.w_id, h.id_nom, h.i_night, sum(h.d1), sum(h.d2), sum(h.d3), sum(h.d4), sum(h.d5), sum(h.d6), sum(h.d7), sum(h.d8), sum(h.d9), sum(h.d10), sum(h.d11), sum(h.d12), sum(h.d13), sum(h.d14), sum(h.d15), sum(h.d16), sum(h.d17), sum(h.d18), sum(h.d19), sum(h.d20), sum(h.d21), sum(h.d22), sum(h.d23), sum(h.d24), sum(h.d25), sum(h.d26), sum(h.d27), sum(h.d28), sum(h.d29), sum(h.d30), sum(h.d31), min(f.cnt), min(f.money) from accounts_dep.h_tabel h join cmn_contractor.person p on p.id = h.w_id join cmn_classifier.item i on i.id = h.id_nom left join f on f.id_p = h.w_id and f.id_nom = h.id_nom and f.i_night = h.i_night where h.year = :yea and h.month = :mnth and h.i_type = 7778 group by p.s_caption, i.s_caption, h.w_id, h.id_nom, h.i_night;
