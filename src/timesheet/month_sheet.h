#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace tabel {

class XlsxBook;

// What the month windows share: the month list, the month's bounds, how
// the 31 day columns look in a given month, and the cell writer their
// spreadsheet exports go through.

// "Январь" ... "Декабрь", index 0 for January.
const QStringList& monthNames();
// "Январь 2026": the title row of a sheet.
QString monthTitle(int year, int month);

// Records of the month: `lower` inclusive to `upper` exclusive (1 January
// of the following year after December).
struct MonthBounds {
    QDate lower;
    QDate upper;
    static MonthBounds of(int year, int month) { return {QDate(year, month, 1), QDate(year, month, 1).addMonths(1)}; }
};

// One of the 31 day columns in a given month.
struct DayColumn {
    int day = 0;
    bool inMonth = false; // false for the days past the month's end
    bool weekend = false; // Saturday or Sunday (only for days of the month)
};
QList<DayColumn> dayColumns(int year, int month);

// How an hours cell of a day column is drawn, from its value and the
// column's colouring.
struct HoursCellLook {
    enum class Font {
        Column,           // the column's own colour (red, plain or invisible)
        Silver,           // RGB 192, 192, 192
        WindowText,       // the plain text colour
        WindowBackground, // invisible
    };
    Font font = Font::Column;
    bool bold = false;
    bool paleGreen = false; // background RGB 192, 220, 192
    friend bool operator==(const HoursCellLook&, const HoursCellLook&) = default;
};
// `value` empty counts as 0. `columnRed`: a weekend day; `columnReadOnly`:
// a day past the month's end.
HoursCellLook hoursCellLook(const QVariant& value, bool columnRed, bool columnReadOnly);

// Writes one text into one cell of the first sheet (column and row from 1)
// with the three flags of the spreadsheet helper. An empty text leaves the
// cell alone.
using SheetCellWriter = std::function<void(int column, int row, const QString& text, bool asText, bool autoFit, bool bold)>;
// Rows written so far of the total: (0, N) first, then (k, N) after each.
using SheetRowProgress = std::function<void(int done, int total)>;
// The same writer straight into a workbook (the command-line tool).
SheetCellWriter bookWriter(XlsxBook& book);

// A field as the sheets write it: null as empty, numbers with their exact
// digits and a decimal point.
QString fieldText(const QVariant& value);

} // namespace tabel
