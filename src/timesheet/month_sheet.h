#pragma once

#include "core/decimal.h"
#include "core/work_calendar.h"
#include "data/database.h"
#include "spreadsheet/sheet_writer.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tabel {

// What the month sheets share (the hours, piecework, group and wage
// timesheets, in their windows and in the command-line tool): the month
// list, the month's bounds and title, how the 31 day columns look in a
// given month, the year lists, and how their cells are written.

// "Январь" ... "Декабрь", index 0 for January.
const QStringList& monthNames();
// "Январь 2026": the title row of a sheet.
QString monthTitle(int year, int month);
// "11.2026": the month as commands and the history of changes name it.
QString monthNumber(int year, int month);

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
    bool dayOff = false;  // a day off of the plant's calendar (only for days of the month)
};
// `calendar` holds the month's entries (CalendarStore::month).
QList<DayColumn> dayColumns(int year, int month, const WorkCalendar& calendar);

// The 31 day columns in a statement, `pattern` written for each day (%1 the
// day's number) and joined by ", ": perDay("sum(h. d%1) as d%1") gives
// "sum(h. d1) as d1, ..., sum(h. d31) as d31".
QString perDay(const QString& pattern);
// "sum(h. d1) as d1, ..., sum(h. d31) as d31": the day part of every sheet's
// statement over the hours timesheet rows h.
QString daySums();

// "Норма: 20 дн., 159 ч.": the working days and hours of the month.
QString monthNormText(const WorkNorm& norm);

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
// `value` empty counts as 0. `columnRed`: a day off; `columnReadOnly`:
// a day past the month's end.
HoursCellLook hoursCellLook(const QVariant& value, bool columnRed, bool columnReadOnly);

// The years each sheet offers.
// The hours timesheet: 2007 up to the year after `today`'s, so this year
// and the next can be chosen.
QList<int> hoursTimesheetYears(const QDate& today);
// The piecework timesheet: the years with hours timesheet rows, this year
// and the work date's year, ascending.
QList<int> pieceworkYears(Database& db, const QDate& today, const QDate& workDate);
// The group and wage timesheets: the years with hours timesheet rows and
// those `alsoOffered`, ascending.
QString yearListSql();
QList<int> timesheetYears(Database& db, const QList<int>& alsoOffered = {});

// Every column of a month sheet is fitted to its contents; headings and
// totals are bold.
namespace month_cell {
inline constexpr CellFormat boldText{.asText = true, .autoFit = true, .bold = true};
inline constexpr CellFormat boldNumber{.autoFit = true, .bold = true};
inline constexpr CellFormat text{.asText = true, .autoFit = true};
inline constexpr CellFormat number{.autoFit = true};
} // namespace month_cell

// A field as the hours and piecework sheets write it: null as empty,
// numbers with their exact digits and a decimal point.
QString fieldText(const QVariant& value);
// A money or hours value as the group and wage sheets write it: its exact
// digits, no trailing zeros; empty for a null value.
QString sheetNumber(const QVariant& value);
QString sheetNumber(const Decimal& value);
// A numeric field read exactly; 0 for null.
Decimal exactValue(const QVariant& value);

} // namespace tabel
