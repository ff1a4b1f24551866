/*
 * Puts the wage timesheet into a grouped month window. The constructor gives the base class the
 * query, the four columns and a grouping: rows grouped by id_nom under an s_nom heading, workers
 * listed by fio, and both money columns summed. The overrides pass month binding and sheet writing
 * to the wage_timesheet functions, using the window's current year and month.
 */
#include "timesheet/wage_timesheet_window.h"

#include "timesheet/wage_timesheet.h"

namespace tabel {
namespace {

const QString kCaption = u"Общий табель ЗП (30)"_qs;

QList<ColumnSpec> columns()
{
    return {{u"fio"_qs, u"Фамилия И.О."_qs, 438},
            {u"sum_all"_qs, u"Сумма"_qs, 150, Qt::AlignRight, false, 2},
            {u"s_nom"_qs, u"Номенкл. гр."_qs, 50, Qt::AlignLeft, true},
            {u"sum_all_12"_qs, u"Сумма без РК"_qs, 150, Qt::AlignRight, false, 2}};
}

} // namespace

WageTimesheetWindow::WageTimesheetWindow(Database& db, ExcelExport& excel, QWidget* parent)
    : GroupedMonthWindow(db, excel, parent)
{
    setObjectName(u"Form30"_qs);
    setWindowTitle(kCaption);
    grid()->setMinimumSize(780, 520);
    setSheet(wage_timesheet::sql(), columns(),
             Grouping{u"id_nom"_qs, u"s_nom"_qs, u"fio"_qs, {u"sum_all"_qs, u"sum_all_12"_qs}});
}

void WageTimesheetWindow::open(const QDate& today)
{
    openOn(today);
}

void WageTimesheetWindow::bindMonth(ResultSet& rs, int year, int month)
{
    wage_timesheet::bindMonth(rs, year, month);
}

void WageTimesheetWindow::writeSheet(const SheetWriter& write, const SheetProgress& progress)
{
    // rows() is the base window's open result set. The sheet title is the same month title that
    // the workbook name ends with.
    wage_timesheet::write(rows(), monthTitle(year(), month()), write, progress);
}

QString WageTimesheetWindow::workbookTitle() const
{
    return u"Общий табель ЗП "_qs + monthTitle(year(), month());
}

} // namespace tabel
