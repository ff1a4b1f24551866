/*
 * Lists the years that have timesheet rows, adapts the two workbook targets to one cell-writing
 * function, and turns numeric fields into exact decimal text.
 */
#include "maintenance_work/month_sheet.h"

#include "reports/workbook_export.h"
#include "reports/xlsx_book.h"

namespace tabel {

QString yearListSql()
{
    return u"select distinct ht.year from accounts_dep.h_tabel ht order by year"_qs;
}

QList<int> timesheetYears(Database& db)
{
    QList<int> years;
    Rows q = db.exec(yearListSql());
    while (q.next()) {
        // Rows with a null year are skipped.
        if (!q.value(0).isNull())
            years << q.value(0).toInt();
    }
    return years;
}

SheetWriter writerInto(XlsxBook& book)
{
    return [&book](int column, int row, const QString& text, bool asText, bool bold) {
        // Empty text leaves the cell untouched. Each write refits its column, so every column fits
        // the widest text written into it.
        if (text.isEmpty())
            return;
        book.setCell(column, row, text, asText, bold);
        book.autoFitColumn(column);
    };
}

SheetWriter writerInto(WorkbookExport& book)
{
    return [&book](int column, int row, const QString& text, bool asText, bool bold) {
        book.writeCell(1, column, row, text, asText, true, bold);
    };
}

Decimal exactValue(const QVariant& value)
{
    if (value.isNull())
        return {};
    // Doubles and floats go through fromDouble. Any other type is parsed from its text, and
    // unparsable text becomes a zero Decimal.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return Decimal::fromDouble(value.toDouble());
    return Decimal::parse(value.toString()).value_or(Decimal());
}

QString sheetNumber(const Decimal& value)
{
    return value.toString();
}

QString sheetNumber(const QVariant& value)
{
    // Null gives empty text rather than the text of a zero Decimal.
    if (value.isNull())
        return {};
    return sheetNumber(exactValue(value));
}

} // namespace tabel
