-- The numbers of the worker summary report in one read: the month's good
-- pieces and money per worker, group, operation type, kind and colour with
-- the worker's name, beside the worker's maintenance and average piecework
-- of the month per group. No order: the anchor of report-workers.

with work as (select s.w_id, i.id_nom, i.nom, o.vid, o.naimen, s.color, sum(s.kol_vo-s.brak) good, sum((s.kol_vo-s.brak)*s.cena) money from accounts_dep.smena s join accounts_dep.izdel i on i.id = s.i_id join accounts_dep.oper o on o.id = s.o_id where s.data >= :date1 and s.data < :date2 group by s.w_id, i.id_nom, i.nom, o.vid, o.naimen, s.color),
f as (select f.id_p, f.id_nom, f.id_o, sum(f.cnt*f.price) money from accounts_dep.fatigue f where f.d_date >= :date1 and f.d_date < :date2 group by f.id_p, f.id_nom, f.id_o)
select p.s_caption, work.nom, v.vid, work.naimen, work.color, work.w_id, work.id_nom, work.good, work.money from work join cmn_contractor.person p on accounts_dep.worker_code(p.s_code) = work.w_id join accounts_dep.vid_oper v on v.id = work.vid
union all
select null, null, null, f.id_o, null, f.id_p, f.id_nom, null, f.money from f;
