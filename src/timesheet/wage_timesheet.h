#pragma once

#include "data/result_set.h"
#include "timesheet/month_sheet.h"

namespace tabel {

// The general wage timesheet: each worker's money of the month per
// nomenclature group, from his shift records and his maintenance and
// average-piecework records, with the same sum divided by 1.2.
namespace wage_timesheet {

// Parameters data1, data3 (lower) and data2, data4 (upper month bound).
QString sql();
void bindMonth(ResultSet& rs, int year, int month);

struct Totals {
    Decimal sum;
    Decimal sumWithout;
};

// Writes the sheet from the open result set's rows: the title row, the
// headings, then per group its name, its workers and its "ИТОГО:" with the
// group's two sums, and the grand totals last. Returns the grand totals.
Totals write(const ResultSet& rs, const QString& title, const SheetWriter& write, const SheetProgress& progress = {});

} // namespace wage_timesheet
} // namespace tabel
