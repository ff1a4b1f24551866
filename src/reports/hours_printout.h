#pragma once

#include "data/database.h"
#include "reports/report_engine.h"

namespace tabel::report {

// The hours timesheet printout: one line per worker with the hours of each
// day of a month over all of the worker's timesheet rows, landscape.
QString hoursPrintoutSql();
Layout hoursPrintoutLayout();
// The label at the left of the repeated header until the caller sets it.
inline const QString kHoursPrintoutLabel = QStringLiteral("Данные за:");

ReportData loadHoursPrintout(Database& db, int month, int year);
// `label` is the period label ("Январь 2024 г."); empty keeps the design text.
PageModel hoursPrintoutPages(const ReportData& data, const QString& label);

} // namespace tabel::report
