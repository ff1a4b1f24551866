/*
 * Registers three batch commands: closing a month, reopening it, and exporting a period's change
 * history to an .xlsx workbook. The two month commands are wrapped by monthly and take their year
 * and month from monthOf. The export reads the request's period instead and saves the workbook to
 * the request's file.
 */
#include "batch/month_commands.h"

#include "batch/batch.h"
#include "spreadsheet/sheet_writer.h"
#include "spreadsheet/xlsx_book.h"
#include "timesheet/change_history.h"
#include "timesheet/month_close.h"
#include "timesheet/month_sheet.h"

#include <QTextStream>

namespace tabel::batch {

void addMonthCommands(Batch& batch)
{
    batch.add(monthly(Command{.verb = u"close"_qs,
                      .description = u"закрыть месяц: его записи, от которых зависит зарплата, не изменить"_qs,
                      .run = [](Database& db, const Request& r) {
                          const auto [year, month] = monthOf(r);
                          // close reports false when the month was already closed. Both outcomes
                          // print a message, so repeating the command is not an error.
                          const bool done = MonthClose(db).close(year, month);
                          *r.out << (done ? u"Месяц %1 закрыт.\n"_qs : u"Месяц %1 уже был закрыт.\n"_qs)
                                        .arg(monthNumber(year, month));
                      }}));
    batch.add(monthly(Command{.verb = u"reopen"_qs, .description = u"открыть закрытый месяц"_qs,
                      .run = [](Database& db, const Request& r) {
                          const auto [year, month] = monthOf(r);
                          // A false result means the month was not closed; only the wording of the
                          // message changes.
                          const bool done = MonthClose(db).reopen(year, month);
                          *r.out << (done ? u"Месяц %1 открыт.\n"_qs : u"Месяц %1 не был закрыт.\n"_qs)
                                        .arg(monthNumber(year, month));
                      }}));
    batch.add(Command{.verb = u"export"_qs, .what = u"history"_qs,
                      .description = u"история изменений за период (.xlsx), как кнопка «Excel» окна «История изменений»"_qs,
                      .fileSuffix = u".xlsx"_qs, .run = [](Database& db, const Request& r) {
                          HistoryFilter filter;
                          // r.period is dereferenced without a check, so any request reaching this
                          // command must carry a period.
                          filter.from = r.period->from;
                          filter.to = r.period->to;
                          const QList<HistoryLine> lines = ChangeHistory(db).load(filter);
                          XlsxBook book;
                          writeHistorySheet(lines, filter, sheetWriter(book));
                          saveBook(book, r.file);
                      }});
}

} // namespace tabel::batch
