/*
 * Registers the month timesheet exports and the two month rebuilds as batch commands, each wrapped
 * by monthly and dated through monthOf. exportHours loads the hours printout once and, depending
 * on the target file's extension, lays it out as PDF pages or writes it as a workbook sheet.
 * exportSheet runs the piecework query for one mode, passes the result set with the month to
 * openPieceworkSheet, and writes it as a workbook. The four sheet exports differ only in the
 * PieceworkMode their lambdas capture.
 */
#include "batch/timesheet_commands.h"

#include "batch/batch.h"
#include "data/result_set.h"
#include "reports/hours_printout.h"
#include "reports/page_painter.h"
#include "spreadsheet/xlsx_book.h"
#include "timesheet/hours_timesheet.h"
#include "timesheet/month_rebuild.h"
#include "timesheet/piecework_timesheet.h"

namespace tabel::batch {

namespace {

void exportHours(Database& db, const Request& r)
{
    const Month m = monthOf(r);
    const report::ReportData data = report::loadHoursPrintout(db, m.month, m.year);
    // The extension test ignores case, so "REPORT.PDF" gets the printout; any other name, whether
    // .xlsx or not, gets the workbook.
    if (r.file.endsWith(u".pdf"_qs, Qt::CaseInsensitive)) {
        const QString label = monthTitle(m.year, m.month) + u" г."_qs;
        const report::PageModel pages = report::hoursPrintoutPages(data, label);
        // The same label titles the laid-out pages and is passed to writePdf.
        writeWhole(r.file, [&](const QString& temporary) { return report::writePdf(pages, temporary, label); });
        return;
    }
    XlsxBook book;
    writeHoursSheet(data, monthTitle(m.year, m.month), sheetWriter(book));
    saveBook(book, r.file);
}

void exportSheet(PieceworkMode mode, Database& db, const Request& r)
{
    const Month m = monthOf(r);
    ResultSet rows(db, pieceworkModeSettings(mode).queryName, pieceworkSql(mode));
    // The result set goes to openPieceworkSheet with the month before writePieceworkSheet reads
    // it, so both work on the same rows.
    openPieceworkSheet(rows, mode, m.year, m.month);
    XlsxBook book;
    writePieceworkSheet(mode, rows, monthTitle(m.year, m.month), sheetWriter(book));
    saveBook(book, r.file);
}

} // namespace

void addTimesheetCommands(Batch& batch)
{
    batch.add(monthly(Command{.verb = u"export"_qs, .what = u"hours"_qs,
                              .description = u"табель по сменам: .pdf — печать, .xlsx — как кнопка «Excel»"_qs,
                              .fileSuffix = u".pdf|.xlsx"_qs, .run = exportHours}));
    // The helper captures batch by reference, but the inner lambda captures mode by value. That
    // lambda is stored in the batch and runs after this helper has returned, so a reference to the
    // parameter mode would dangle.
    const auto sheet = [&](const QString& what, const QString& description, PieceworkMode mode) {
        batch.add(monthly(Command{.verb = u"export"_qs, .what = what, .description = description, .fileSuffix = u".xlsx"_qs,
                                  .run = [mode](Database& db, const Request& r) { exportSheet(mode, db, r); }}));
    };
    sheet(u"piecework"_qs, u"табель сделка (.xlsx)"_qs, PieceworkMode::Piecework);
    sheet(u"general"_qs, u"общий табель (.xlsx)"_qs, PieceworkMode::General);
    sheet(u"maintenance"_qs, u"табель хоз. работ по людям (.xlsx)"_qs, PieceworkMode::Maintenance);
    sheet(u"avg-piecework"_qs, u"табель ср. сдельная по людям (.xlsx)"_qs, PieceworkMode::AveragePiecework);
    // The rebuilds write no file, so they set no fileSuffix.
    batch.add(monthly(Command{.verb = u"rebuild"_qs, .what = u"shifts"_qs,
                              .description = u"перестроить табель по сменам за месяц"_qs, .run = [](Database& db, const Request& r) {
                                  const Month m = monthOf(r);
                                  MonthRebuild(db).rebuildShifts(m.year, m.month);
                              }}));
    batch.add(monthly(Command{.verb = u"rebuild"_qs, .what = u"maintenance"_qs,
                              .description = u"перестроить табель хоз. работ и ср. сдельной за месяц"_qs,
                              .run = [](Database& db, const Request& r) {
                                  const Month m = monthOf(r);
                                  MonthRebuild(db).rebuildMaintenance(m.year, m.month);
                              }}));
}

} // namespace tabel::batch
