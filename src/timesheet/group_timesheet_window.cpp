/*
 * Shows the nomenclature-group timesheet of kind 7777 or 7778 in the grouped month frame and
 * supplies that frame's hooks from group_timesheet. These hooks are the query and its month
 * parameters, the sheet writer over the open rows, the workbook name, and the day-column colouring
 * after each load.
 */
#include "timesheet/group_timesheet_window.h"

#include "timesheet/group_timesheet.h"
#include "widgets/guard.h"

#include <QPushButton>

namespace tabel {
namespace {

const QString kMaintenanceCaption = u"Табель по ном. гр. хоз. работы (31)"_qs;
const QString kAverageCaption = u"Табель по ном. гр. ср. сдельная (31)"_qs;
const QString kRefresh = u"Обновить"_qs;

// The grid order is group name, worker, night flag, then days 1 ... 31 from column 3, then money,
// hours and rate, unlike the sheet's hours-money-rate order.
QList<ColumnSpec> columns()
{
    QList<ColumnSpec> c = {{u"s_nom"_qs, u"Номенкл. гр."_qs, -1, Qt::AlignLeft, true},
                           {u"fio"_qs, u"Фамилия И.О."_qs, 200},
                           {u"s_night"_qs, u"!"_qs, 50, Qt::AlignCenter}};
    for (int d = 1; d <= 31; ++d)
        c << ColumnSpec{u"d%1"_qs.arg(d), QString::number(d), 20, Qt::AlignCenter};
    // Wide enough for a group's bold money total.
    c << ColumnSpec{u"f_price"_qs, u"Итого (р.)"_qs, 84, Qt::AlignRight, false, 2}
      << ColumnSpec{u"i_time"_qs, u"Итого (ч.)"_qs, 72, Qt::AlignRight}
      << ColumnSpec{u"average_price"_qs, u"Час (р.)"_qs, 72, Qt::AlignRight, false, 2};
    return c;
}

// The grid column of day 1, after the three columns that come before the days in columns().
constexpr int kFirstDayGridColumn = 3;

} // namespace

GroupTimesheetWindow::GroupTimesheetWindow(Database& db, ExcelExport& excel, QWidget* parent)
    : GroupedMonthWindow(db, excel, parent)
{
    setObjectName(u"Form31"_qs);
    grid()->setMinimumSize(1180, 520);
    QPushButton* refresh = addBarButton(u"Button5"_qs, kRefresh);
    connect(refresh, &QPushButton::clicked, this, guarded([this] { this->refresh(); }));
}

void GroupTimesheetWindow::open(int kind, const QDate& today)
{
    // Any kind other than 7778 opens as 7777.
    m_kind = kind == 7778 ? 7778 : 7777;
    setWindowTitle(m_kind == 7777 ? kMaintenanceCaption : kAverageCaption);
    setSheet(group_timesheet::sql(m_kind), columns(),
             Grouping{u"id_nom"_qs, u"s_nom"_qs, u"fio"_qs, {u"f_price"_qs}});
    openOn(today);
}

void GroupTimesheetWindow::refresh()
{
    // The grid reads the rows themselves, so reopening them is the whole
    // refresh.
    rows().reopen();
    // refresh() does not go through load(), so it calls loaded() itself to reapply the day
    // colours.
    loaded();
}

void GroupTimesheetWindow::bindMonth(ResultSet& rs, int year, int month)
{
    group_timesheet::bindMonth(rs, year, month);
}

void GroupTimesheetWindow::writeSheet(const SheetWriter& write, const SheetProgress& progress)
{
    // Writes from the same rows the grid shows, under the title of the month and year currently
    // chosen.
    group_timesheet::write(rows(), m_kind, monthTitle(year(), month()), write, progress);
}

QString GroupTimesheetWindow::workbookTitle() const
{
    // The saved file's name tells the two kinds apart.
    return (m_kind == 7777 ? u"Хоз. работы "_qs : u"Ср. сдельная "_qs) + monthTitle(year(), month());
}

void GroupTimesheetWindow::loaded()
{
    colourDays(kFirstDayGridColumn);
}

} // namespace tabel
