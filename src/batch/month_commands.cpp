#include "batch/month_commands.h"

#include "batch/batch.h"
#include "spreadsheet/sheet_writer.h"
#include "spreadsheet/xlsx_book.h"
#include "timesheet/change_history.h"
#include "timesheet/month_close.h"

#include <QTextStream>

namespace tabel::batch {

namespace {

QString monthText(int year, int month)
{
    return u"%1.%2"_qs.arg(month, 2, 10, QLatin1Char('0')).arg(year);
}

void report(const QString& text)
{
    QTextStream(stdout) << text << u'\n';
}

} // namespace

void addMonthCommands(Batch& batch)
{
    batch.add(monthly(Command{.verb = u"close"_qs,
                      .description = u"закрыть месяц: его записи, от которых зависит зарплата, не изменить"_qs,
                      .run = [](Database& db, const Request& r) {
                          const auto [year, month] = monthOf(r);
                          const bool done = MonthClose(db).close(year, month);
                          report(done ? u"Месяц %1 закрыт."_qs.arg(monthText(year, month))
                                      : u"Месяц %1 уже был закрыт."_qs.arg(monthText(year, month)));
                      }}));
    batch.add(monthly(Command{.verb = u"reopen"_qs, .description = u"открыть закрытый месяц"_qs,
                      .run = [](Database& db, const Request& r) {
                          const auto [year, month] = monthOf(r);
                          const bool done = MonthClose(db).reopen(year, month);
                          report(done ? u"Месяц %1 открыт."_qs.arg(monthText(year, month))
                                      : u"Месяц %1 не был закрыт."_qs.arg(monthText(year, month)));
                      }}));
    batch.add(Command{.verb = u"export"_qs, .what = u"history"_qs,
                      .description = u"история изменений за период (.xlsx), как кнопка «Excel» окна «История изменений»"_qs,
                      .fileSuffix = u".xlsx"_qs, .run = [](Database& db, const Request& r) {
                          HistoryFilter filter;
                          filter.from = r.period->from;
                          filter.to = r.period->to;
                          const QList<HistoryLine> lines = ChangeHistory(db).load(filter);
                          XlsxBook book;
                          writeHistorySheet(lines, filter, sheetWriter(book));
                          writeWhole(r.file, [&](const QString& temporary) { return book.saveAs(temporary); });
                      }});
}

} // namespace tabel::batch
