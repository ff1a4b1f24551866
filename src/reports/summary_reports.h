#pragma once

#include "reports/report_engine.h"
#include "reports/report_query.h"

namespace tabel::report {

// The four period reports of the shift register: by workers and by
// products, each short and detailed.
enum class SummaryReport { Workers, Products, WorkersDetailed, ProductsDetailed };

struct SummaryReportInfo {
    QString sql;
    int periodParams; // data1 ... dataN
    QString titlePrefix;
};
const SummaryReportInfo& summaryReportInfo(SummaryReport report);

// The title the report prints: prefix, start date, " по ", end date.
QString summaryReportTitle(SummaryReport report, const Period& period);

Layout summaryReportLayout(SummaryReport report);

// Reads the report's rows of the period with the kind filter set on them.
ReportData loadSummaryReport(Database& db, SummaryReport report, const Period& period, ProductKind kind);
// What the layout reads besides the rows: the title.
QVariantMap summaryReportParams(const QString& title);
// Lays the loaded rows out under the title.
PageModel summaryReportPages(SummaryReport report, const ReportData& data, const QString& title);

} // namespace tabel::report
