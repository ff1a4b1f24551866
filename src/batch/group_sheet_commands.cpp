/*
 * Adds three whole-month workbook exports. Each runs one query for the request's month, writes the
 * rows into a new workbook titled with that month, and saves it through saveBook. monthly()
 * restricts all three to --month.
 */
#include "batch/batch.h"

#include "timesheet/group_timesheet.h"
#include "timesheet/wage_timesheet.h"
#include "spreadsheet/xlsx_book.h"

namespace tabel::batch {
namespace {

// The same kind value selects the SQL and is handed to the writer along with the rows.
void exportGroups(Database& db, const Request& r, int kind)
{
    const auto [year, month] = monthOf(r);
    ResultSet rows(db, u"H_Tabel"_qs, group_timesheet::sql(kind));
    group_timesheet::bindMonth(rows, year, month);
    // The month is bound before the result set is opened.
    rows.open();
    XlsxBook book;
    group_timesheet::write(rows, kind, monthTitle(year, month), sheetWriter(book));
    saveBook(book, r.file);
}

// Follows the same steps as exportGroups, using the wage query and writer, which take no kind.
void exportWages(Database& db, const Request& r)
{
    const auto [year, month] = monthOf(r);
    ResultSet rows(db, u"H_Tabel"_qs, wage_timesheet::sql());
    wage_timesheet::bindMonth(rows, year, month);
    rows.open();
    XlsxBook book;
    wage_timesheet::write(rows, monthTitle(year, month), sheetWriter(book));
    saveBook(book, r.file);
}

} // namespace

// Each command is wrapped in monthly(), so --from/--to is refused and monthOf reads the month
// given by --month.
void addGroupSheetCommands(Batch& batch)
{
    batch.add(monthly(Command{.verb = u"export"_qs, .what = u"groups-maintenance"_qs,
                      .description = u"табель по ном. группам, хоз. работы (.xlsx)"_qs, .fileSuffix = u".xlsx"_qs,
                      .run = [](Database& db, const Request& r) { exportGroups(db, r, 7777); }}));
    batch.add(monthly(Command{.verb = u"export"_qs, .what = u"groups-avg-piecework"_qs,
                      .description = u"табель по ном. группам, ср. сдельная (.xlsx)"_qs, .fileSuffix = u".xlsx"_qs,
                      .run = [](Database& db, const Request& r) { exportGroups(db, r, 7778); }}));
    batch.add(monthly(Command{.verb = u"export"_qs, .what = u"wages"_qs, .description = u"общий табель ЗП (.xlsx)"_qs,
                      .fileSuffix = u".xlsx"_qs, .run = [](Database& db, const Request& r) { exportWages(db, r); }}));
}

} // namespace tabel::batch
