-- The numbers of the detailed worker report in one read: the month's
-- hours, pieces, rejects and money per worker name, product, operation
-- type, kind and colour, beside each worker's maintenance and average
-- piecework of the month by day and night. No order: the anchor of
-- report-workers-detailed.

with work as (select s.w_id, s.i_id, s.o_id, s.color, sum(s.time) t, sum(s.kol_vo) made, sum(s.brak) brk, sum((s.kol_vo-s.brak)*s.cena) money, sum(s.prize*(s.kol_vo-s.brak)*s.cena/100) prize from accounts_dep.smena s where s.data >= :date1 and s.data < :date2 group by s.w_id, s.i_id, s.o_id, s.color),
f as (select f.id_p, f.id_o, f.i_night, sum(f.cnt) cnt, sum(f.cnt*f.price) money from accounts_dep.fatigue f where f.d_date >= :date1 and f.d_date < :date2 group by f.id_p, f.id_o, f.i_night)
select p.s_caption, i.marka, v.vid, o.naimen, work.color, work.w_id, sum(work.t), sum(work.made), sum(work.brk), sum(work.money), sum(work.prize) from work join cmn_contractor.person p on accounts_dep.worker_code(p.s_code) = work.w_id join accounts_dep.izdel i on i.id = work.i_id join accounts_dep.oper o on o.id = work.o_id join accounts_dep.vid_oper v on v.id = o.vid group by p.s_caption, i.marka, v.vid, o.naimen, work.color, work.w_id
union all
select null, null, null, f.id_o, f.i_night, f.id_p, f.cnt, null, null, f.money, null from f;
