/*
 * Builds the two spreadsheet exports that share one sheet layout. The output sheet sums good
 * pieces per item, operation type and colour over a period; the kind filter is applied to the
 * loaded rows, and only visible rows are written. The price sheet lists every operation outside
 * the reserved id range with its lowest norm price and ignores any filter. Both writers call the
 * SheetWriter with 1-based column, then row, putting the header on row 1 and the data from row 2.
 */
#include "reports/summary_sheets.h"

#include "core/reserved.h"

namespace tabel::report {

namespace {

// The period is half-open: data1 is included and data2 is excluded. The good count is kol_vo minus
// brak, and mass is the item's massa times that summed count.
const QString kOutputSql = uR"(select sum(smena.kol_vo-smena.brak)::numeric as kolvo, vid_oper.vid,
izdel.nom, oper.naimen, color,izdel.massa*sum(smena.kol_vo-smena.brak) as mass 
from accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper, accounts_dep.oper where izdel.id=smena.i_id and vid_oper.id=oper.vid
and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1 
group by izdel.nom,color, oper.naimen, vid_oper.vid, izdel.massa order by izdel.nom)"_qs;

// Every operation of the plant, with or without norms, priced as the price
// list shows it: the lowest norm price, 0 while it has none. The reserved
// operations of maintenance work and share lines are no plant operations.
const QString kPriceSql = uR"(select izdel.MARKA, vid_oper.VID, oper.NAIMEN,(SELECT (CASE naimen WHEN 0 THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn, coalesce((select min(norm.price) from accounts_dep.norm where norm.o_id=oper.id), 0)::numeric as cena, oper.id, oper.i_id, oper.VID as oper_vid from accounts_dep.OPER,accounts_dep.IZDEL,accounts_dep.VID_OPER where OPER.i_id=IZDEL.id and oper.vid=vid_oper.id and oper.id not between :first_reserved and :last_reserved order by izdel.marka, vid_oper.vid, oper.naimen)"_qs;

// Every column fitted to its contents, so no name is cut when the file opens.
constexpr CellFormat kFitted{.autoFit = true};

// A number as a spreadsheet reads it typed in Russian: decimal comma, no
// trailing zeros.
QString commaNumber(const QVariant& v)
{
    return formatNumber(toDecimal(v), Mask::None);
}

} // namespace

QString outputSheetSql()
{
    return kOutputSql;
}

ReportData loadOutputSheet(Database& db, const Period& period, ProductKind kind)
{
    // periodParams(2, ...) supplies the two names the query binds, data1 and data2.
    ReportData data = loadReportData(db, kOutputSql, periodParams(2, period));
    // The filter stays on the data instead of removing rows; visibleRows() is what applies it when
    // the sheet is written.
    data.filter = kindFilter(kind, data);
    return data;
}

QString outputOperationText(const QVariant& vid, const QVariant& color)
{
    // Any value that is not a number gives 0 here, so it is treated like 0. For example, vid
    // "Окраска" with color 3 gives "Окраска (цвет: 3)", and negative values give the type alone.
    const int c = color.toInt();
    if (c == 1)
        return vid.toString() + u" (грунт)"_qs;
    if (c > 1)
        return vid.toString() + u" (цвет: "_qs + QString::number(c) + u")"_qs;
    return vid.toString();
}

void writeOutputSheet(const ReportData& data, const SheetWriter& write, const SheetProgress& progress)
{
    // Only rows that pass the kind filter are written, so total counts the rows after filtering.
    const QList<const ReportData::Row*> rows = data.visibleRows();
    const int total = int(rows.size());
    // With 3 visible rows, progress hears (0,3), then (1,3), (2,3) and (3,3).
    if (progress)
        progress(0, total);
    const QStringList header = {u"Наименование"_qs, u"Операция"_qs, u"Вид продукции"_qs, u"Коробки"_qs, u"Кол-во"_qs};
    for (int c = 0; c < header.size(); ++c)
        write(c + 1, 1, header[c], kFitted);
    // PostgreSQL folds unquoted column names to lower case, so lower-case names are what these
    // lookups must use.
    const int nom = data.fieldIndex(u"nom"_qs);
    const int vid = data.fieldIndex(u"vid"_qs);
    const int color = data.fieldIndex(u"color"_qs);
    const int naimen = data.fieldIndex(u"naimen"_qs);
    const int mass = data.fieldIndex(u"mass"_qs);
    const int kolvo = data.fieldIndex(u"kolvo"_qs);
    int sheetRow = 2;
    for (int k = 0; k < total; ++k, ++sheetRow) {
        const ReportData::Row& r = *rows[k];
        write(1, sheetRow, r.value(nom).toString(), kFitted);
        write(2, sheetRow, outputOperationText(r.value(vid), r.value(color)), kFitted);
        write(3, sheetRow, kindText(r.value(naimen)), kFitted);
        // A null value gives an empty cell rather than a zero.
        write(4, sheetRow, r.value(mass).isNull() ? QString() : commaNumber(r.value(mass)), kFitted);
        write(5, sheetRow, r.value(kolvo).isNull() ? QString() : toDecimal(r.value(kolvo)).toString(0), kFitted);
        if (progress)
            progress(k + 1, total);
    }
}

ReportData loadPriceSheet(Database& db)
{
    // BETWEEN is inclusive, so both reserved bounds are themselves excluded.
    return loadReportData(db, kPriceSql, {{u"first_reserved"_qs, kFirstReservedId}, {u"last_reserved"_qs, kLastReservedId}});
}

void writePriceSheet(const ReportData& data, const SheetWriter& write)
{
    const QStringList header = {u"Марка"_qs, u"Операция"_qs, u"Цена"_qs, u"Вид"_qs};
    for (int c = 0; c < header.size(); ++c)
        write(c + 1, 1, header[c], kFitted);
    // The query selects MARKA in upper case, but the result column comes back as "marka" because
    // of PostgreSQL's case folding.
    const int marka = data.fieldIndex(u"marka"_qs);
    const int vid = data.fieldIndex(u"vid"_qs);
    const int naimen = data.fieldIndex(u"naimen"_qs);
    const int cena = data.fieldIndex(u"cena"_qs);
    int sheetRow = 2;
    for (const ReportData::Row& r : data.rows) {
        write(1, sheetRow, r.value(marka).toString(), kFitted);
        write(2, sheetRow, r.value(vid).toString(), kFitted);
        // cena is coalesced to 0 in the query, so unlike mass it needs no null check.
        write(3, sheetRow, commaNumber(r.value(cena)), kFitted);
        write(4, sheetRow, kindText(r.value(naimen)), kFitted);
        ++sheetRow;
    }
}

} // namespace tabel::report
