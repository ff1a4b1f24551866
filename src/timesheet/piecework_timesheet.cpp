/*
 * Builds, binds and runs the piecework timesheet's queries and writes its sheet, apart from any
 * window. A mode picks one of three query texts, its display settings and how many date pairs it
 * binds. Maintenance and average piecework share one text and differ only in the kind put in %2.
 * openPieceworkSheet puts the text and parameters on a result set and opens it, and
 * writePieceworkSheet then reads that set's fields by name into sheet cells. The totals panel's
 * amounts come from a separate query run on the database, the same for every mode.
 */
#include "timesheet/piecework_timesheet.h"

namespace tabel {
namespace {

// A line's name is the contractor whose id is the row's worker number; the
// month's records are read by that number, an integer the records' index
// serves.
const QString kPieceworkSql = uR"(select p.s_caption fio, p.id,h.i_type, (select sum(s.time) from accounts_dep.smena s where s.data<:d_date1 and s.data>=:d_date2 and s.w_id=h.w_id) i_time, (select sum((s.kol_vo-s.brak)*s.cena)::numeric(10,2)from accounts_dep.smena s where s.data<:d_date3 and s.data>=:d_date4 and s.w_id=h.w_id) f_price, (select case when coalesce(sum(s.time),0)::numeric(10,2)=0 then 0 else coalesce(sum((s.kol_vo-s.brak)*s.cena)/sum(time),0)::numeric(10,2) end from accounts_dep.smena s where s.data<:d_date5 and s.data>=:d_date6 and s.w_id=h.w_id) average_price, %1 from  cmn_contractor.person p, accounts_dep.h_tabel h where h.year=:i_year and h.month=:i_month and h.w_id=p.id and i_type=0 group by p.id, p.s_caption, h.w_id, h.i_type order by fio)"_qs;

// Adds each worker's shift and maintenance hours and money, each sum coalesced to 0, so it needs
// four date pairs (d_date1 to d_date8) where the others need three. It has no i_type filter and no
// average_price column.
const QString kGeneralSql = uR"(select p.s_caption fio, p.id, coalesce((select sum(s.time) from accounts_dep.smena s where s.data<:d_date1 and s.data>=:d_date2 and s.w_id=h.w_id),0)+ coalesce((select sum(f.cnt) from accounts_dep.fatigue f where f.d_date<:d_date7 and f.d_date>=:d_date8 and f.id_p=h.w_id),0) i_time, coalesce((select sum((s.kol_vo-s.brak)*s.cena)::numeric(10,2)from accounts_dep.smena s where s.data<:d_date3 and s.data>=:d_date4 and s.w_id=h.w_id),0)+  coalesce((select sum(f.cnt*f.price)::numeric(10,2)from accounts_dep.fatigue f where f.d_date<:d_date5 and f.d_date>=:d_date6 and f.id_p=h.w_id),0) f_price, %1 from  cmn_contractor.person p, accounts_dep.h_tabel h where h.year=:i_year and h.month=:i_month and h.w_id=p.id group by p.id, p.s_caption, h.w_id order by fio)"_qs;

// %2 is the kind: 7777 maintenance work, 7778 average piecework.
const QString kKindSql = uR"(select p.s_caption fio, p.id,h.i_type, case when h.i_night=0 then 'дн.' else 'ноч.' end as s_night, h.i_night, (select sum(f.cnt) from accounts_dep.fatigue f where f.d_date<:d_date1 and f.d_date>=:d_date2 and f.id_p=h.w_id and f.id_o=%2 and f.i_night=h.i_night) i_time, (select sum(f.cnt*f.price)::numeric(10,2) from accounts_dep.fatigue f where f.d_date<:d_date3 and f.d_date>=:d_date4 and f.id_p=h.w_id and f.id_o=%2 and f.i_night=h.i_night) f_price, (select case when coalesce(sum(f.cnt),0)::numeric(10,2)=0 then 0 else coalesce(sum((f.cnt*f.price))/sum(f.cnt),0)::numeric(10,2) end  from accounts_dep.fatigue f where f.d_date<:d_date5 and f.d_date>=:d_date6 and f.id_p=h.w_id and f.id_o=%2 and f.i_night=h.i_night) average_price, %1 from  cmn_contractor.person p, accounts_dep.h_tabel h where h.year=:i_year and h.month=:i_month and h.w_id=p.id and i_type=%2  group by p.id, p.s_caption, h.w_id, h.i_type, h.i_night order by fio)"_qs;

// The panel's three amounts as the office's statements give them, read in
// one round trip.
const QString kTotalsSql = uR"(select (select sum((s.kol_vo-s.brak)*s.cena)::numeric(100,2) as price from accounts_dep.smena s where s.data<:d_date1 and s.data>=:d_date2 and s.cena>0 and s.kol_vo>0) price, (select sum(f.cnt*f.price)::numeric(100,2) as price from accounts_dep.fatigue f where f.d_date<:d_date1 and f.d_date>=:d_date2 and f.cnt>0 and f.price>0 and f.id_o=7777) price7, (select sum(f.cnt*f.price)::numeric(100,2) as price from accounts_dep.fatigue f where f.d_date<:d_date1 and f.d_date>=:d_date2 and f.cnt>0 and f.price>0 and f.id_o=7778) price8)"_qs;

// A null column, meaning no records fell into that sum, stays absent rather than becoming zero, so
// the panel can show it empty; otherwise the value is parsed from its text form.
std::optional<Decimal> amount(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return Decimal::parse(v.toString());
}

} // namespace

// Only the two maintenance-kind modes show the night column, and only the general mode drops the
// hour price. A value outside the four cases gets the struct's defaults: empty caption and query
// name, width 208, both columns off.
PieceworkModeSettings pieceworkModeSettings(PieceworkMode mode)
{
    switch (mode) {
    case PieceworkMode::Piecework:
        return {u"Табель сделка (27)"_qs, u"H_Tabel0"_qs, 238, false, true};
    case PieceworkMode::General:
        return {u"Общий табель (27)"_qs, u"H_Tabel_all"_qs, 304, false, false};
    case PieceworkMode::Maintenance:
        return {u"Табель хоз. работы (27)"_qs, u"H_Tabel7777"_qs, 208, true, true};
    case PieceworkMode::AveragePiecework:
        return {u"Табель ср. сдельная (27)"_qs, u"H_Tabel7778"_qs, 208, true, true};
    }
    return {};
}

// Chained arg calls fill the lowest placeholder first, so daySums() goes into %1 and the kind
// number into %2, which kKindSql uses in several sub-selects.
QString pieceworkSql(PieceworkMode mode)
{
    switch (mode) {
    case PieceworkMode::Piecework:
        return kPieceworkSql.arg(daySums());
    case PieceworkMode::General:
        return kGeneralSql.arg(daySums());
    case PieceworkMode::Maintenance:
        return kKindSql.arg(daySums()).arg(7777);
    case PieceworkMode::AveragePiecework:
        return kKindSql.arg(daySums()).arg(7778);
    }
    return {};
}

// Each pair binds the upper bound to the odd name and the lower bound to the even one, matching
// the queries' "date < odd and date >= even" ranges. For example, in the general mode i runs 1 to
// 4 and i = 4 binds d_date7 to the upper bound and d_date8 to the lower; other modes stop at
// d_date6.
Params pieceworkParams(PieceworkMode mode, int year, int month)
{
    const MonthBounds b = MonthBounds::of(year, month);
    Params p{{u"i_year"_qs, year}, {u"i_month"_qs, month}};
    const int pairs = mode == PieceworkMode::General ? 4 : 3;
    for (int i = 1; i <= pairs; ++i) {
        p.insert(u"d_date%1"_qs.arg(2 * i - 1), b.upper);
        p.insert(u"d_date%1"_qs.arg(2 * i), b.lower);
    }
    return p;
}

// The set is closed first so its text and parameters can change. The text is replaced only when
// the mode's text differs, so a new month in the same mode only rebinds parameters before open.
void openPieceworkSheet(ResultSet& rows, PieceworkMode mode, int year, int month)
{
    rows.close();
    if (rows.sql() != pieceworkSql(mode))
        rows.setSql(pieceworkSql(mode));
    const Params p = pieceworkParams(mode, year, month);
    for (auto it = p.begin(); it != p.end(); ++it)
        rows.setParam(it.key(), it.value());
    rows.open();
}

QString pieceworkTotalsSql()
{
    return kTotalsSql;
}

// One date pair serves all three sub-selects. When the query yields no row, all three amounts stay
// absent. The overall total adds only the present amounts, so 100.50, none and 20 give 120.50.
PieceworkTotals loadPieceworkTotals(Database& db, int year, int month)
{
    const MonthBounds b = MonthBounds::of(year, month);
    Rows q = db.exec(kTotalsSql, {{u"d_date1"_qs, b.upper}, {u"d_date2"_qs, b.lower}});
    PieceworkTotals t;
    if (q.next()) {
        t.piecework = amount(q.value(0));
        t.maintenance = amount(q.value(1));
        t.averagePiecework = amount(q.value(2));
    }
    q.finish();
    for (const auto& a : {t.piecework, t.maintenance, t.averagePiecework}) {
        if (a)
            t.all = t.all + *a;
    }
    return t;
}

// Two decimals with the point turned into a comma, so 1234.5 shows as "1234,50"; an absent amount
// gives an empty string.
QString totalText(const std::optional<Decimal>& amount)
{
    return amount ? amount->toString(2).replace(u'.', u',') : QString();
}

// Columns: 1 name, 2 night flag (kind modes only), 3 to 33 days 1 to 31, 34 hours, 35 money, 36
// hour price outside the general mode. All 31 day titles are written whatever the month's length.
// Progress is reported as (0, total) first, then after each row.
void writePieceworkSheet(PieceworkMode mode, const ResultSet& rows, const QString& title, const SheetWriter& write,
                         const SheetProgress& progress)
{
    const bool night = mode == PieceworkMode::Maintenance || mode == PieceworkMode::AveragePiecework;
    const bool hourPrice = mode != PieceworkMode::General;
    const int total = rows.rowCount();
    if (progress)
        progress(0, total);
    write(1, 1, title, month_cell::boldText);
    write(1, 2, u"Фамилия И.О."_qs, month_cell::boldText);
    for (int d = 1; d <= 31; ++d)
        write(2 + d, 2, QString::number(d), month_cell::boldNumber);
    write(34, 2, u"Итого (ч.)"_qs, month_cell::boldText);
    write(35, 2, u"Итого (р.)"_qs, month_cell::boldText);
    if (hourPrice)
        write(36, 2, u"Час (р.)"_qs, month_cell::boldText);

    // Indexes are looked up once by name. In modes whose query lacks s_night or average_price,
    // those indexes are read only under the flags that mark the field present.
    const int fio = rows.fieldIndex(u"fio"_qs);
    const int sNight = rows.fieldIndex(u"s_night"_qs);
    const int time = rows.fieldIndex(u"i_time"_qs);
    const int price = rows.fieldIndex(u"f_price"_qs);
    const int average = rows.fieldIndex(u"average_price"_qs);
    QList<int> days;
    for (int d = 1; d <= 31; ++d)
        days << rows.fieldIndex(u"d"_qs + QString::number(d));
    for (int r = 0; r < total; ++r) {
        // Result row 0 lands on sheet row 3, below the title on row 1 and the headings on row 2.
        const int sheetRow = r + 3;
        write(1, sheetRow, rows.value(r, fio).toString(), month_cell::text);
        if (night)
            write(2, sheetRow, rows.value(r, sNight).toString(), month_cell::text);
        for (int d = 1; d <= 31; ++d)
            write(2 + d, sheetRow, fieldText(rows.value(r, days[d - 1])), month_cell::number);
        write(34, sheetRow, fieldText(rows.value(r, time)), month_cell::number);
        write(35, sheetRow, fieldText(rows.value(r, price)), month_cell::number);
        if (hourPrice)
            write(36, sheetRow, fieldText(rows.value(r, average)), month_cell::number);
        if (progress)
            progress(r + 1, total);
    }
}

} // namespace tabel
