#pragma once

#include "data/database.h"
#include "reports/report_engine.h"
#include "timesheet/month_sheet.h"

namespace tabel {

// The shift hours timesheet without its window: the parameters of its three shift tabs and its spreadsheet export.

// mnth, yea, date1 (first day of the month), date2 (first day of the next).
Params hoursTabParams(int year, int month);

// The printout's rows (one per worker name, sd1 ... sd31 over all of the
// worker's rows of the month) as a sheet: the month on row 1, the titles
// on row 2, then one row per worker with the month's total in column 33.
void writeHoursSheet(const report::ReportData& data, const QString& title, const SheetWriter& write,
                     const SheetProgress& progress = {});

} // namespace tabel
