#include "timesheet/wage_timesheet.h"

namespace tabel::wage_timesheet {
namespace {

// Per source, a worker's money of a day for a group is summed and kept to
// 2 places, then the days of both sources are added up for the month. The
// two sources are appended ("union all"), so a day's shift money and
// maintenance money both count even when they are equal; lines are formed
// by worker number and group, so two namesakes stay two lines. The days are
// added up by the views' own keys before the names are joined, which spares
// the server a second grouping over the names.
const QString kSql = uR"(with days as (
  select nf.id_nom::numeric as id_nom, nf.id_p::numeric as id_p, sum(nf.f_sum)::numeric(15,2) as sum
    from accounts_dep.v_nom_f nf where nf.d_date<:data2 and nf.d_date>=:data1 group by nf.id_nom, nf.id_p, nf.d_date
  union all
  select ns.id_nom::numeric, ns.id_p::numeric, sum(ns.f_sum)::numeric(15,2)
    from accounts_dep.v_nom_s ns where ns.d_date<:data4 and ns.d_date>=:data3 group by ns.id_nom, ns.id_p, ns.d_date),
money as (select id_nom, id_p, sum(sum) as sum from days group by id_nom, id_p)
select p.fio, i.s_caption s_nom, i.id id_nom, m.sum::numeric(15,2) sum_all, (m.sum/1.2)::numeric(15,2) sum_all_12, p.id id_p
  from money m join cmn_classifier.item i on i.id = m.id_nom join accounts_dep.person p on p.id::numeric = m.id_p
 order by i.s_caption, p.fio, p.id)"_qs;

} // namespace

QString sql()
{
    return kSql;
}

void bindMonth(ResultSet& rs, int year, int month)
{
    const MonthBounds b = MonthBounds::of(year, month);
    rs.setParam(u"data1"_qs, b.lower);
    rs.setParam(u"data3"_qs, b.lower);
    rs.setParam(u"data2"_qs, b.upper);
    rs.setParam(u"data4"_qs, b.upper);
}

Totals write(const ResultSet& rs, const QString& title, const SheetWriter& cell, const SheetProgress& progress)
{
    cell(1, 1, title, month_cell::boldText);
    cell(1, 2, u"Общая ЗП"_qs, month_cell::boldText);
    cell(2, 2, u"Фамилия И.О."_qs, month_cell::boldText);
    cell(3, 2, u"Сумма (р.)"_qs, month_cell::boldText);
    cell(4, 2, u"Сумма без РК (р.)"_qs, month_cell::boldText);

    Totals grand;
    int r = 3;
    const int n = rs.rowCount();
    if (n == 0) {
        cell(1, r, u"ИТОГО:"_qs, month_cell::boldText);
        cell(3, r, sheetNumber(grand.sum), month_cell::boldNumber);
        cell(4, r, sheetNumber(grand.sumWithout), month_cell::boldNumber);
        return grand;
    }
    const int nom = rs.fieldIndex(u"s_nom"_qs);
    const int idNom = rs.fieldIndex(u"id_nom"_qs);
    const int fio = rs.fieldIndex(u"fio"_qs);
    const int sumAll = rs.fieldIndex(u"sum_all"_qs);
    const int sum12 = rs.fieldIndex(u"sum_all_12"_qs);

    Totals group;
    const auto groupFooter = [&] {
        cell(2, r, u"ИТОГО:"_qs, month_cell::boldText);
        cell(3, r, sheetNumber(group.sum), month_cell::boldNumber);
        cell(4, r, sheetNumber(group.sumWithout), month_cell::boldNumber);
        grand.sum = grand.sum + group.sum;
        grand.sumWithout = grand.sumWithout + group.sumWithout;
        group = {};
        ++r;
    };

    cell(1, r, rs.value(0, nom).toString().trimmed(), month_cell::boldText);
    qint64 current = rs.value(0, idNom).toLongLong();
    ++r;
    for (int row = 0; row < n; ++row) {
        if (rs.value(row, idNom).toLongLong() != current) {
            groupFooter();
            cell(1, r, rs.value(row, nom).toString().trimmed(), month_cell::boldText);
            current = rs.value(row, idNom).toLongLong();
            ++r;
        }
        cell(2, r, rs.value(row, fio).toString().trimmed(), month_cell::text);
        cell(3, r, sheetNumber(rs.value(row, sumAll)), month_cell::number);
        cell(4, r, sheetNumber(rs.value(row, sum12)), month_cell::number);
        group.sum = group.sum + exactValue(rs.value(row, sumAll));
        group.sumWithout = group.sumWithout + exactValue(rs.value(row, sum12));
        ++r;
        if (progress)
            progress(row + 1, kUnknownTotal);
    }
    groupFooter();
    cell(1, r, u"ИТОГО:"_qs, month_cell::boldText);
    cell(3, r, sheetNumber(grand.sum), month_cell::boldNumber);
    cell(4, r, sheetNumber(grand.sumWithout), month_cell::boldNumber);
    return grand;
}

} // namespace tabel::wage_timesheet
