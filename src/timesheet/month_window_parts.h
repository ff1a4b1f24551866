#pragma once

#include "timesheet/month_sheet.h"

#include <QColor>

#include <optional>

class QPushButton;

namespace tabel {

class ExcelExport;

// What the month windows draw and write alike.
namespace month_look {
QColor weekend();
QColor silver();
QColor paleGreen();
// A day column's title: silver past the month's end, red on a weekend.
std::optional<QColor> dayTitle(const DayColumn& day);
} // namespace month_look

// The sheet writers' cells into the first sheet of the open workbook.
SheetCellWriter excelCellWriter(ExcelExport& excel);
// Rows done shown in the export button's caption, "Excel (k из N)".
SheetRowProgress excelButtonProgress(QPushButton* button);

} // namespace tabel
