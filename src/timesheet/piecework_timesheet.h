#pragma once

#include "core/decimal.h"
#include "data/database.h"
#include "data/result_set.h"
#include "timesheet/month_sheet.h"

#include <optional>

namespace tabel {

// The piecework timesheet without its window: one month of hours per
// worker and day with the month's hours and money, in four modes.
enum class PieceworkMode {
    Piecework = 9,         // shift rows, money of the shift records
    Maintenance = 14,      // maintenance work rows by night flag
    AveragePiecework = 15, // average-piecework rows by night flag
    General = 17,          // every row, shift and maintenance money together
};

// What a mode shows.
struct PieceworkModeSettings {
    QString caption;
    QString queryName; // H_Tabel0, H_Tabel_all, H_Tabel7777, H_Tabel7778
    int nameWidth = 208;
    bool nightColumn = false;     // s_night
    bool hourPriceColumn = false; // average_price, "Час (р.)"
};
PieceworkModeSettings pieceworkModeSettings(PieceworkMode mode);

QString pieceworkSql(PieceworkMode mode);
// i_year, i_month, the month's bounds as d_date1 ... d_date6 (d_date8 in
// the general mode): odd numbers the next month's first day, even numbers
// the month's first day.
Params pieceworkParams(PieceworkMode mode, int year, int month);

// The month's money of the totals panel. The overall total adds the three
// amounts, an amount without records counting as 0.
struct PieceworkTotals {
    std::optional<Decimal> piecework;        // "Сделка:"
    std::optional<Decimal> maintenance;      // "Хоз. работы:"
    std::optional<Decimal> averagePiecework; // "Ср. сдел.:"
    Decimal all;                             // "Итого:"
};
QString pieceworkTotalsSql();
PieceworkTotals loadPieceworkTotals(Database& db, int year, int month);
// An amount as the panel shows it: two decimals and a comma, empty for none.
QString totalText(const std::optional<Decimal>& amount);

// The mode's sheet: the month on row 1, the titles on row 2, one row per
// line of `rows` from row 3 (the night flag in column 2 of the maintenance
// modes, no "Час (р.)" column in the general mode).
void writePieceworkSheet(PieceworkMode mode, const ResultSet& rows, const QString& title, const SheetWriter& write,
                         const SheetProgress& progress = {});

// Loads the mode's sheet of a month into `rows` (a result set of the
// mode's query on `db`).
void openPieceworkSheet(ResultSet& rows, PieceworkMode mode, int year, int month);

} // namespace tabel
