/*
 * Builds and fills the nomenclature-group timesheet of one kind. sql() gives the query text, and
 * bindMonth() sets its month parameters on a result set. write() walks the opened rows, which the
 * query orders by group name, worker and night flag, and puts them into sheet cells through the
 * caller's writer. Group totals come from the f_price_nom column, which the query repeats on every
 * line of a group, and write() adds them into the grand total it returns.
 */
#include "timesheet/group_timesheet.h"

namespace tabel::group_timesheet {
namespace {

// %1 the kind, %2 the day columns. The month's records of the kind are
// summed once per worker, group and day or night, and every figure of a
// line is read from those sums: a sum looked up per line reads the records
// again for every line.
const QString kSql = uR"(with f as (
select f.id_p, f.id_nom, f.i_night, sum(f.cnt) cnt, sum(f.cnt*f.price) money, sum(coalesce(f.cnt*f.price,0)) money_all
from accounts_dep.fatigue f where f.d_date<:d_date1 and f.d_date>=:d_date2 and f.id_o=%1
group by f.id_p, f.id_nom, f.i_night),
night as (
select f.id_p, f.i_night, case when coalesce(sum(f.cnt),0)::numeric(10,2)=0 then 0 else coalesce(sum(f.money)/sum(f.cnt),0)::numeric(10,2) end average_price
from f group by f.id_p, f.i_night),
nom as (
select f.id_nom, sum(f.money_all)::numeric(10,2) f_price_nom from f group by f.id_nom),
line as (
select Trim(i.s_caption) as s_nom, Trim(p.s_caption) as fio, h.id_nom,  case when h.i_night=0 then 'дн.' else 'ноч.' end as s_night, h.i_night, %2,  p.id, h.i_type  from  cmn_contractor.person p, accounts_dep.h_tabel h, cmn_classifier.item i where h.year=:i_year and h.month=:i_month and h.w_id=p.id and i_type=%1 and h.id_nom=i.id group by p.id, p.s_caption, h.i_type, h.i_night, h.id_nom, i.s_caption)
select line.s_nom, line.fio, line.id_nom, line.s_night, line.i_night, f.cnt i_time, f.money::numeric(10,2) f_price, coalesce(night.average_price,0) average_price, nom.f_price_nom, %3, line.id, line.i_type
from line
left join f on f.id_p=line.id and f.id_nom=line.id_nom and f.i_night=line.i_night
left join night on night.id_p=line.id and night.i_night=line.i_night
left join nom on nom.id_nom=line.id_nom
order by line.s_nom, line.fio, line.id_nom, line.i_night, line.id)"_qs;

} // namespace

QString sql(int kind)
{
    // Each kind's text is built on the first call and kept. The first arg() fills every %1 with
    // the kind, and the two-string arg() then fills %2 with daySums() and %3 with perDay() over
    // the line query's d columns.
    static const QString maintenance = kSql.arg(7777).arg(daySums(), perDay(u"line.d%1"_qs));
    static const QString average = kSql.arg(7778).arg(daySums(), perDay(u"line.d%1"_qs));
    // Any kind but 7778 gets the 7777 query.
    return kind == 7778 ? average : maintenance;
}

void bindMonth(ResultSet& rs, int year, int month)
{
    const MonthBounds b = MonthBounds::of(year, month);
    rs.setParam(u"i_month"_qs, month);
    rs.setParam(u"i_year"_qs, year);
    // Odd-numbered dates get the upper bound and even ones the lower, so d_date1 and d_date2, as
    // the query uses them, keep records with lower <= d_date < upper.
    for (int n = 1; n <= 8; ++n)
        rs.setParam(u"d_date%1"_qs.arg(n), n % 2 ? b.upper : b.lower);
}

QString kindHeading(int kind)
{
    // Only 7777 gets the maintenance heading; every other kind reads as average piecework.
    return kind == 7777 ? u"ХОЗ. РАБОТЫ"_qs : u"СР. СДЕЛЬНАЯ"_qs;
}

Decimal write(const ResultSet& rs, int kind, const QString& title, const SheetWriter& cell,
              const SheetProgress& progress)
{
    cell(1, 1, title, month_cell::boldText);
    cell(1, 2, kindHeading(kind), month_cell::boldText);
    cell(kNameColumn, 2, u"Фамилия И.О."_qs, month_cell::boldText);
    cell(kNightColumn, 2, u"!"_qs, month_cell::boldText);
    for (int d = 1; d <= 31; ++d)
        cell(kFirstDayColumn + d - 1, 2, QString::number(d), month_cell::boldNumber);
    cell(kHoursColumn, 2, u"Итого (ч.)"_qs, month_cell::boldText);
    cell(kMoneyColumn, 2, u"Итого (р.)"_qs, month_cell::boldText);
    cell(kRateColumn, 2, u"Час (р.)"_qs, month_cell::boldText);

    const int n = rs.rowCount();
    int r = 3;
    Decimal grand;
    // With no rows, the sheet gets only the grand-total line on row 3, holding the
    // default-constructed total.
    if (n == 0) {
        cell(1, r, u"ИТОГО:"_qs, month_cell::boldText);
        cell(kMoneyColumn, r, sheetNumber(grand), month_cell::boldNumber);
        return grand;
    }
    const int nom = rs.fieldIndex(u"s_nom"_qs);
    const int idNom = rs.fieldIndex(u"id_nom"_qs);
    const int fio = rs.fieldIndex(u"fio"_qs);
    const int night = rs.fieldIndex(u"s_night"_qs);
    const int hours = rs.fieldIndex(u"i_time"_qs);
    const int money = rs.fieldIndex(u"f_price"_qs);
    const int rate = rs.fieldIndex(u"average_price"_qs);
    const int groupMoney = rs.fieldIndex(u"f_price_nom"_qs);
    // Day values are read at d1 + 0 ... d1 + 30, so the query must return d1 ... d31 as
    // consecutive fields.
    const int d1 = rs.fieldIndex(u"d1"_qs);

    // Writes the group's money under the money heading, adds it to the grand total and moves to
    // the next row.
    const auto groupFooter = [&](const QVariant& total) {
        cell(kNameColumn, r, u"ИТОГО:"_qs, month_cell::boldText);
        cell(kMoneyColumn, r, sheetNumber(exactValue(total)), month_cell::boldNumber);
        grand = grand + exactValue(total);
        ++r;
    };

    // The first group's name is written before the loop, so the loop writes a name only when
    // id_nom changes between neighbouring rows. For ids 5, 5, 9: the name is on row 3, the lines
    // on 4 and 5, the footer on 6, the second name on 7, its line on 8, its footer on 9 and the
    // grand total on 10.
    cell(1, r, rs.value(0, nom).toString().trimmed(), month_cell::boldText);
    QVariant group = rs.value(0, idNom);
    QVariant lastGroupMoney;
    ++r;
    for (int row = 0; row < n; ++row) {
        if (rs.value(row, idNom).toLongLong() != group.toLongLong()) {
            groupFooter(lastGroupMoney);
            cell(1, r, rs.value(row, nom).toString().trimmed(), month_cell::boldText);
            group = rs.value(row, idNom);
            ++r;
        }
        cell(kNameColumn, r, rs.value(row, fio).toString().trimmed(), month_cell::text);
        cell(kNightColumn, r, rs.value(row, night).toString(), month_cell::text);
        for (int d = 0; d < 31; ++d)
            cell(kFirstDayColumn + d, r, sheetNumber(rs.value(row, d1 + d)), month_cell::number);
        cell(kHoursColumn, r, sheetNumber(rs.value(row, hours)), month_cell::number);
        cell(kMoneyColumn, r, sheetNumber(rs.value(row, money)), month_cell::number);
        cell(kRateColumn, r, sheetNumber(rs.value(row, rate)), month_cell::number);
        // f_price_nom is the same on every line of a group, so the last line's value serves for
        // the footer written when the group ends.
        lastGroupMoney = rs.value(row, groupMoney);
        ++r;
        if (progress)
            progress(row + 1, kUnknownTotal);
    }
    // The last group has no following row to close it, so its footer is written after the loop.
    groupFooter(lastGroupMoney);
    cell(1, r, u"ИТОГО:"_qs, month_cell::boldText);
    cell(kMoneyColumn, r, sheetNumber(grand), month_cell::boldNumber);
    return grand;
}

} // namespace tabel::group_timesheet
