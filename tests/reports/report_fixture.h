#pragma once

#include <QDate>
#include <QString>

namespace tabel::test {

// A small plant for the period reports: November 2026, two nomenclature
// groups, two products, three workers.
//
// Shift records in the period (worker, product/operation, cena, made,
// rejected, hours, colour):
//   Иванов  Изделие 1 / Резка  (finished) 2.5   10 1  4  0  -> 22.50
//   Иванов  Изделие 1 / Сварка (blanks)   1.25   8 0  3  1  -> 10.00
//   Иванов  Изделие 2 / Резка  (blanks)   3      5 0  2  5  -> 15.00
//   Петров  Изделие 1 / Резка  (finished) 2.5    4 0  0  0  -> 10.00
// and two records just outside it (31.10 and 01.12, the end date).
// Maintenance (7777) and average piecework (7778) in the period:
//   Иванов 7777 Группа А day   4 h x 150 = 600
//   Иванов 7777 Группа А night 2 h x 200 = 400
//   Иванов 7778 Группа Б day   3 h x 100 = 300
//   Сидоров 7777 Группа Б day  5 h x 100 = 500 (no shift records at all)
// and one 7777 record on the end date. Two ERP contractors are no workers:
// codes that are not a worker's number ('ERP-7') or read as no worker's
// ('7.4' is 7); they never give a line nor make a statement fail.
inline const QString kReportPlant = uR"(
insert into cmn_classifier.item (id, s_caption) values (501, 'Группа А'), (502, 'Группа Б');
insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, massa, id_class_item)
  values (601, 'Изделие 1', 0.5, 501), (602, 'Изделие 2', 2.05, 502);
insert into accounts_dep.person (id, fio) values (1, 'Иванов И.И.'), (2, 'Петров П.П.'), (3, 'Сидоров С.С.');
insert into cmn_contractor.person (id, s_code, s_caption) values (5007, 'ERP-7', 'ООО Ромашка (поставщик)'), (5008, '7.4', 'ИП Дробный');
insert into accounts_dep.vid_oper (id, vid) values (11, 'Резка'), (12, 'Сварка');
insert into accounts_dep.oper (id, vid, naimen, i_id, cena_new)
  values (21, 11, 0, 601, 2.5), (22, 12, 1, 601, 1.25), (23, 11, 1, 602, 3);
insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time) values
  (1, 601, 21, 2.5, 10, 1, '2026-11-02', 1, 0, 4),
  (1, 601, 22, 1.25, 8, 0, '2026-11-03', 1, 1, 3),
  (1, 602, 23, 3, 5, 0, '2026-11-04', 2, 5, 2),
  (2, 601, 21, 2.5, 4, 0, '2026-11-05', 1, 0, 0),
  (1, 601, 21, 2.5, 100, 0, '2026-10-31', 1, 0, 8),
  (1, 601, 21, 2.5, 100, 0, '2026-12-01', 1, 0, 8);
insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, cnt, price, i_night) values
  (501, 7777, 1, '2026-11-10', 11, 2026, 4, 150, 0),
  (501, 7777, 1, '2026-11-11', 11, 2026, 2, 200, 1),
  (502, 7778, 1, '2026-11-12', 11, 2026, 3, 100, 0),
  (502, 7777, 3, '2026-11-13', 11, 2026, 5, 100, 0),
  (501, 7777, 1, '2026-12-01', 12, 2026, 10, 1000, 0);
)"_qs;

inline const QDate kPlantFrom(2026, 11, 1);
inline const QDate kPlantTo(2026, 12, 1);

} // namespace tabel::test
