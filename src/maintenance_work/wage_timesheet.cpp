/*
 * Builds the month's pay sheet per nomenclature item. kSql adds up each worker's money per item
 * from two daily sources. bindMonth gives both sources the same month range. write lays the rows
 * out as a worksheet: a header, one block per item with a subtotal after it, and a grand total at
 * the end. write opens a new block each time id_nom differs from the previous row's, so it depends
 * on the query's ordering to keep an item's rows together.
 */
#include "maintenance_work/wage_timesheet.h"

namespace tabel::wage_timesheet {
namespace {

// A day's money from shift records and from maintenance records are two
// lines of the inner select even when they are equal ("union all"), and a
// worker is told apart by his number, not his name, so two namesakes stay
// two lines.
const QString kSql = uR"(select slct.fio, slct.s_caption s_nom, slct.id id_nom, sum(slct.sum)::numeric(15,2) sum_all, (sum(slct.sum)/1.2)::numeric(15,2) sum_all_12, slct.id_p from 
 (SELECT p.id id_p, p.fio,
    i.s_caption,
    i.id,
    sum(nf.f_sum)::numeric(15,2) AS sum,
    nf.d_date
   FROM accounts_dep.v_nom_f nf,
    cmn_classifier.item i,
    accounts_dep.person p
  WHERE i.id = nf.id_nom AND p.id::numeric = nf.id_p::numeric and nf.d_date<:data2 and nf.d_date>=:data1
  GROUP BY i.id, i.s_caption, p.id, p.fio, nf.d_date
UNION ALL
 SELECT p.id id_p, p.fio,
    i.s_caption,
    i.id,
    sum(ns.f_sum)::numeric(15,2) AS sum,
    ns.d_date
   FROM accounts_dep.v_nom_s ns,
    cmn_classifier.item i,
    accounts_dep.person p
  WHERE i.id::numeric = ns.id_nom::numeric AND p.id = ns.id_p and ns.d_date<:data4 and ns.d_date>=:data3
  GROUP BY i.id, i.s_caption, p.id, p.fio, ns.d_date) slct 
 group by slct.id_p, slct.fio, slct.s_caption, slct.id order by slct.s_caption, slct.fio, slct.id_p)"_qs;

} // namespace

QString sql()
{
    return kSql;
}

// Both halves of the union get the same bounds under separate names: data1 and data3 take the
// lower bound, and data2 and data4 the upper. The SQL compares d_date >= lower and d_date < upper,
// so the upper bound itself is left out.
void bindMonth(ResultSet& rs, int year, int month)
{
    const MonthBounds b = MonthBounds::of(year, month);
    rs.setParam(u"data1"_qs, b.lower);
    rs.setParam(u"data3"_qs, b.lower);
    rs.setParam(u"data2"_qs, b.upper);
    rs.setParam(u"data4"_qs, b.upper);
}

// Row 1 holds the title, row 2 the column heads, and data start at row 3; r is always the next
// free row. The grand totals are returned. With no rows, only the ИТОГО row is written at row 3,
// from a default Totals.
Totals write(const ResultSet& rs, const QString& title, const SheetWriter& cell, const SheetProgress& progress)
{
    cell(1, 1, title, true, true);
    cell(1, 2, u"Общая ЗП"_qs, true, true);
    cell(2, 2, u"Фамилия И.О."_qs, true, true);
    cell(3, 2, u"Сумма (р.)"_qs, true, true);
    cell(4, 2, u"Сумма без РК (р.)"_qs, true, true);

    Totals grand;
    int r = 3;
    const int n = rs.rowCount();
    if (n == 0) {
        cell(1, r, u"ИТОГО:"_qs, true, true);
        cell(3, r, sheetNumber(grand.sum), false, true);
        cell(4, r, sheetNumber(grand.sumWithout), false, true);
        return grand;
    }
    const int nom = rs.fieldIndex(u"s_nom"_qs);
    const int idNom = rs.fieldIndex(u"id_nom"_qs);
    const int fio = rs.fieldIndex(u"fio"_qs);
    const int sumAll = rs.fieldIndex(u"sum_all"_qs);
    const int sum12 = rs.fieldIndex(u"sum_all_12"_qs);

    Totals group;
    const auto groupFooter = [&] {
        cell(2, r, u"ИТОГО:"_qs, true, true);
        cell(3, r, sheetNumber(group.sum), false, true);
        cell(4, r, sheetNumber(group.sumWithout), false, true);
        grand.sum = grand.sum + group.sum;
        grand.sumWithout = grand.sumWithout + group.sumWithout;
        group = {};
        ++r;
    };

    // The first item's caption heads the first block before the loop, so the loop only has to
    // react when id_nom changes.
    cell(1, r, rs.value(0, nom).toString().trimmed(), true, true);
    qint64 current = rs.value(0, idNom).toLongLong();
    ++r;
    for (int row = 0; row < n; ++row) {
        // Example with ids 5, 5, 7: rows 0 and 1 go under item 5. At row 2 the footer for item 5
        // is written and added to grand, then item 7's caption follows.
        if (rs.value(row, idNom).toLongLong() != current) {
            groupFooter();
            cell(1, r, rs.value(row, nom).toString().trimmed(), true, true);
            current = rs.value(row, idNom).toLongLong();
            ++r;
        }
        cell(2, r, rs.value(row, fio).toString().trimmed(), true, false);
        cell(3, r, sheetNumber(rs.value(row, sumAll)), false, false);
        cell(4, r, sheetNumber(rs.value(row, sum12)), false, false);
        // Subtotals add exactValue of the same two fields that the row shows.
        group.sum = group.sum + exactValue(rs.value(row, sumAll));
        group.sumWithout = group.sumWithout + exactValue(rs.value(row, sum12));
        ++r;
        // progress receives the count of rows done, running from 1 to n.
        if (progress)
            progress(row + 1);
    }
    // No later id change closes the last block, so its footer is written here, before the grand
    // total; that way the grand total includes it.
    groupFooter();
    cell(1, r, u"ИТОГО:"_qs, true, true);
    cell(3, r, sheetNumber(grand.sum), false, true);
    cell(4, r, sheetNumber(grand.sumWithout), false, true);
    return grand;
}

} // namespace tabel::wage_timesheet
