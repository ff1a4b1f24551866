#pragma once

#include "data/database.h"
#include "reports/report_engine.h"
#include "reports/report_query.h"
#include "spreadsheet/sheet_writer.h"

namespace tabel::report {

// The window writes through the spreadsheet helper, the command-line tool
// straight into a workbook: one sheet layout serves both. Cells are plain
// (numbers read as numbers), every column fitted to its contents.

// The summary reports window's export: good pieces and their mass per
// nomenclature group, operation and kind in the period.
QString outputSheetSql();
ReportData loadOutputSheet(Database& db, const Period& period, ProductKind kind);
// Header row, then one sheet row per visible row. `progress` hears (0, N)
// before the first row and (k, N) after each.
void writeOutputSheet(const ReportData& data, const SheetWriter& write, const SheetProgress& progress = {});
// The operation column: the type, with " (грунт)" for primer and
// " (цвет: n)" for a colour.
QString outputOperationText(const QVariant& vid, const QVariant& color);

// The price list export: mark, operation, price and kind of every operation.
ReportData loadPriceSheet(Database& db);
void writePriceSheet(const ReportData& data, const SheetWriter& write);

} // namespace tabel::report
