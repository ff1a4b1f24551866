#pragma once

#include <QString>

namespace tabel::test {

// Two workers, two nomenclature groups with a product, a shift record and
// three maintenance and average-piecework records of March 2026 with their
// hours timesheet rows.
// 11 March 2026 is a Wednesday, 14 March a Saturday.
inline const QString kMaintenanceSeed = uR"(
insert into accounts_dep.person (id, fio) values (1, 'Иванов И.И.'), (2, 'Петров П.П.');
insert into cmn_classifier.item (id, s_caption) values (101, 'Болты'), (102, 'Шкафы');
insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, id_class_item) values (201, 'Болт М8', 101);
insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time) values
 (2, 201, 7777, 10, 20, 0, '2026-03-02', 1, 8);
insert into accounts_dep.fatigue (id, id_nom, id_o, id_p, d_date, i_mnth, i_year, cnt, price, i_holiday, i_night) values
 (1, 101, 7777, 1, '2026-03-11', 3, 2026, 3, 150, 0, 0),
 (2, 102, 7777, 2, '2026-03-11', 3, 2026, 2, 150, 0, 0),
 (3, 101, 7778, 2, '2026-03-11', 3, 2026, 4, 180, 0, 1);
insert into accounts_dep.h_tabel (w_id, month, year, smena, i_type, i_night, id_nom, d11) values
 (1, 3, 2026, 0, 7777, 0, 101, 3), (2, 3, 2026, 0, 7777, 0, 102, 2), (2, 3, 2026, 0, 7778, 1, 101, 4);
)"_qs;

} // namespace tabel::test
