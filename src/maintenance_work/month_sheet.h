#pragma once

#include "core/decimal.h"
#include "data/database.h"
#include "timesheet/month_sheet.h"

#include <QDate>
#include <QStringList>

#include <functional>

namespace tabel {

class WorkbookExport;
class XlsxBook;

// What the grouped month sheets share beyond the month windows' common
// part (timesheet/month_sheet.h: the month list, the month's bounds and
// title): the year list and how a sheet is written.

// The years that have hours timesheet rows.
QString yearListSql();
QList<int> timesheetYears(Database& db);

// Writes one cell of the first sheet (column and row from 1). `asText`
// keeps the text as it is, otherwise a text that reads as a number becomes
// a number; an empty text leaves the cell blank.
using SheetWriter = std::function<void(int column, int row, const QString& text, bool asText, bool bold)>;
// Rows written so far.
using SheetProgress = std::function<void(int done)>;

// Into a workbook in memory (command-line tool) or through the window's
// export; every column fitted to what was written into it.
SheetWriter writerInto(XlsxBook& book);
SheetWriter writerInto(WorkbookExport& book);

// A money or hours value as a number text: its exact digits, no trailing
// zeros; empty for a null value.
QString sheetNumber(const QVariant& value);
QString sheetNumber(const Decimal& value);
// A numeric field read exactly; 0 for null.
Decimal exactValue(const QVariant& value);

} // namespace tabel
