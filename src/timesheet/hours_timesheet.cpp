/*
 * Gives the shift hours timesheet its tab parameters and writes its printout data as a sheet
 * through the caller's cell writer, reporting progress per worker row.
 */
#include "timesheet/hours_timesheet.h"

namespace tabel {

Params hoursTabParams(int year, int month)
{
    const MonthBounds b = MonthBounds::of(year, month);
    return {{u"mnth"_qs, month}, {u"yea"_qs, year}, {u"date1"_qs, b.lower}, {u"date2"_qs, b.upper}};
}

void writeHoursSheet(const report::ReportData& data, const QString& title, const SheetWriter& write,
                     const SheetProgress& progress)
{
    const QList<const report::ReportData::Row*> rows = data.visibleRows();
    const int total = int(rows.size());
    // Progress starts at 0 of the visible row count, and after each row it reports how many rows
    // are written; the first row reports 1, when sheetRow is 4.
    if (progress)
        progress(0, total);
    write(1, 1, title, month_cell::boldText);
    write(1, 2, u"Фамилия И.О."_qs, month_cell::boldText);
    for (int d = 1; d <= 31; ++d)
        write(1 + d, 2, QString::number(d), month_cell::boldNumber);
    write(33, 2, u"Итого"_qs, month_cell::boldText);

    const int fio = data.fieldIndex(u"fio"_qs);
    QList<int> days;
    for (int d = 1; d <= 31; ++d)
        days << data.fieldIndex(u"sd"_qs + QString::number(d));
    int sheetRow = 3;
    for (const report::ReportData::Row* row : rows) {
        write(1, sheetRow, row->value(fio).toString(), month_cell::text);
        qlonglong sum = 0;
        for (int d = 1; d <= 31; ++d) {
            const QVariant v = row->value(days[d - 1]);
            // toLongLong gives 0 for a null or non-numeric value, so blank days add nothing to the
            // total in column 33.
            sum += v.toLongLong();
            write(1 + d, sheetRow, fieldText(v), month_cell::number);
        }
        write(33, sheetRow, QString::number(sum), month_cell::number);
        ++sheetRow;
        if (progress)
            progress(sheetRow - 3, total);
    }
}

} // namespace tabel
