#pragma once

#include "data/result_set.h"
#include "timesheet/month_sheet.h"

namespace tabel {

// The nomenclature group timesheet of one kind (maintenance work or average
// piecework): per group, each worker's day and night lines with the hours
// of every day, the month's hours and money and the money per hour, and the
// group's money.
namespace group_timesheet {

// The query of a kind (7777 or 7778), parameters d_date1 ... d_date8,
// i_year and i_month.
QString sql(int kind);
// Binds the month to a result set over sql(kind).
void bindMonth(ResultSet& rs, int year, int month);

// "ХОЗ. РАБОТЫ" or "СР. СДЕЛЬНАЯ": the heading over the groups' names.
QString kindHeading(int kind);

// Sheet columns. Every value of a worker line stands under its own heading;
// the group and grand money totals under the money heading.
inline constexpr int kNameColumn = 2;
inline constexpr int kNightColumn = 3;
inline constexpr int kFirstDayColumn = 4; // day d in column 3 + d
inline constexpr int kHoursColumn = 35;
inline constexpr int kMoneyColumn = 36;
inline constexpr int kRateColumn = 37;

// Writes the sheet from the open result set's rows: the title row, the
// headings, then per group its name, its lines and its "ИТОГО:" with the
// group's money, and the grand total last. Returns the grand total.
Decimal write(const ResultSet& rs, int kind, const QString& title, const SheetWriter& write,
              const SheetProgress& progress = {});

} // namespace group_timesheet
} // namespace tabel
