-- The numbers of the hours timesheet's three shift tabs in one read: every
-- timesheet row of shifts 1 to 3 of the month with its worker's name, its
-- hours and its worker's money of the month. No order: the anchor of
-- hours-tabs.

with money as (select s.w_id, sum(s.cena*(s.kol_vo-s.brak)) m from accounts_dep.smena s where s.data >= :date1 and s.data < :date2 group by s.w_id)
select p.s_caption, coalesce(h.d1,0)+coalesce(h.d2,0)+coalesce(h.d3,0)+coalesce(h.d4,0)+coalesce(h.d5,0)+coalesce(h.d6,0)+coalesce(h.d7,0)+coalesce(h.d8,0)+coalesce(h.d9,0)+coalesce(h.d10,0)+coalesce(h.d11,0)+coalesce(h.d12,0)+coalesce(h.d13,0)+coalesce(h.d14,0)+coalesce(h.d15,0)+coalesce(h.d16,0)+coalesce(h.d17,0)+coalesce(h.d18,0)+coalesce(h.d19,0)+coalesce(h.d20,0)+coalesce(h.d21,0)+coalesce(h.d22,0)+coalesce(h.d23,0)+coalesce(h.d24,0)+coalesce(h.d25,0)+coalesce(h.d26,0)+coalesce(h.d27,0)+coalesce(h.d28,0)+coalesce(h.d29,0)+coalesce(h.d30,0)+coalesce(h.d31,0) summ, money.m, h.* from accounts_dep.h_tabel h join money on money.w_id = h.w_id join cmn_contractor.person p on accounts_dep.worker_code(p.s_code) = h.w_id where h.month = :mnth and h.year = :yea and h.smena between 1 and 3;
