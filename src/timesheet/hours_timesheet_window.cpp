/*
 * Shows a month of the hours timesheet on three tabs, one per shift, each a grid over the data
 * module's hTabel query for that shift. load() sets the month on all three queries, reads the work
 * calendar for the day colours and the norm label, and recolours the grids. rebuild(), refresh(),
 * print() and exportToExcel() act on the month chosen in the lists. The grid styler reads m_days,
 * which load() replaces, so cell colours follow the last loaded month.
 */
#include "timesheet/hours_timesheet_window.h"

#include "data/calendar_store.h"
#include "data/data_module.h"
#include "reports/hours_printout.h"
#include "reports/report_preview.h"
#include "timesheet/hours_timesheet.h"
#include "timesheet/month_rebuild.h"
#include "widgets/data_grid.h"
#include "widgets/guard.h"
#include "widgets/wait_cursor.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tabel {

namespace {

const QString kCaption = u"Табель по времени"_qs;
const QString kWorkbookTitle = u"Табель по сменам"_qs;
const QString kPrintoutLabel = u"%1 %2 г."_qs;

// Field names d1 ... d31 are what dayOf() maps back to day numbers in the styler.
QList<ColumnSpec> tabColumns()
{
    QList<ColumnSpec> columns;
    columns << ColumnSpec{u"fio"_qs, u"Фамилия И. О."_qs, 208};
    for (int d = 1; d <= 31; ++d)
        columns << ColumnSpec{u"d%1"_qs.arg(d), QString::number(d), 20, Qt::AlignHCenter};
    columns << ColumnSpec{u"summ"_qs, u"Итого"_qs, 47};
    return columns;
}

// "d7" -> 7; 0 for the name and total columns.
int dayOf(const QString& field)
{
    // Names shorter than two characters or not starting with d give 0, as do d0 and d32, so the
    // styler leaves those columns alone.
    if (field.size() < 2 || field.at(0) != u'd')
        return 0;
    bool ok = false;
    const int d = QStringView(field).mid(1).toInt(&ok);
    return ok && d >= 1 && d <= 31 ? d : 0;
}

} // namespace

QColor HoursTimesheetWindow::weekendColor()
{
    return month_look::weekend();
}

QColor HoursTimesheetWindow::silver()
{
    return month_look::silver();
}

QColor HoursTimesheetWindow::paleGreen()
{
    return month_look::paleGreen();
}

HoursTimesheetWindow::HoursTimesheetWindow(DataModule& dm, QWidget* parent)
    : MonthWindow(u"ComboBox2"_qs, nullptr, parent), m_dm(dm)
{
    setObjectName(u"Form19"_qs);
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"PageControl1"_qs);
    const QColor totalBackground(225, 228, 255);
    for (int shift = 1; shift <= 3; ++shift) {
        auto* page = new QWidget(m_tabs);
        page->setObjectName(u"TabSheet%1"_qs.arg(shift));
        auto* pageLayout = new QVBoxLayout(page);
        auto* grid = new DataGrid(page);
        grid->setObjectName(u"DBGrid%1"_qs.arg(shift));
        grid->horizontalHeader()->setMinimumSectionSize(16);
        grid->setTextElideMode(Qt::ElideNone);
        grid->setPlainSelection(true);
        grid->setStyler([this, totalBackground](const ResultSet& rs, int row, const QString& field, CellStyle& style) {
            // The total column gets only its background; no day colouring applies to it.
            if (field == u"summ") {
                style.background = totalBackground;
                return;
            }
            const int d = dayOf(field);
            // Days beyond m_days, as before the first load, keep the default style.
            if (d == 0 || m_days.size() < d)
                return;
            const DayColumn& day = m_days[d - 1];
            // The column font is the base colour for days outside the month, the weekend colour
            // for days off and the text colour otherwise; hoursCellLook decides per cell whether
            // this colour or another one is used.
            const QColor columnFont = !day.inMonth ? palette().color(QPalette::Base)
                                      : day.dayOff ? weekendColor()
                                                    : palette().color(QPalette::Text);
            const HoursCellLook look = hoursCellLook(rs.value(row, field), day.dayOff, !day.inMonth);
            switch (look.font) {
            case HoursCellLook::Font::Column: style.foreground = columnFont; break;
            case HoursCellLook::Font::Silver: style.foreground = silver(); break;
            case HoursCellLook::Font::WindowText: style.foreground = palette().color(QPalette::Text); break;
            case HoursCellLook::Font::WindowBackground: style.foreground = palette().color(QPalette::Base); break;
            }
            style.bold = look.bold;
            if (look.paleGreen)
                style.background = paleGreen();
        });
        grid->setSource(&m_dm.hTabel(shift), tabColumns());
        m_grids[shift - 1] = grid;
        pageLayout->addWidget(grid, 1);
        // Only the first shift's tab carries the rebuild button, its progress bar and the Excel
        // button.
        if (shift == 1) {
            auto* bar = new QHBoxLayout;
            m_rebuild = new QPushButton(u"Перестроить"_qs, page);
            m_rebuild->setObjectName(u"Button1"_qs);
            m_rebuild->setAutoDefault(false);
            connect(m_rebuild, &QPushButton::clicked, this, guarded(u"Не удалось перестроить табель"_qs, [this] { rebuild(); }));
            m_progress = new QProgressBar(page);
            m_progress->setObjectName(u"PB"_qs);
            // The bar starts at 1, matching rebuild() setting the value 1 before the first step.
            m_progress->setMinimum(1);
            m_progress->setTextVisible(false);
            m_progress->hide();
            excelButton()->setMinimumWidth(120);
            connect(excelButton(), &QPushButton::clicked, this, guarded(u"Не удалось выгрузить табель в Excel"_qs, [this] { exportToExcel(); }));
            bar->addWidget(m_rebuild);
            bar->addWidget(m_progress, 1);
            bar->addStretch();
            bar->addWidget(excelButton());
            pageLayout->addLayout(bar);
        }
        m_tabs->addTab(page, u"Смена №%1"_qs.arg(shift));
    }

    const QList<int> years = hoursTimesheetYears(QDate::currentDate());
    // The lists are filled before their signals are connected, so filling them does not trigger
    // load(); the first year in the list is selected.
    setYears(years, years.first());
    // currentIndexChanged also fires on changes made from code, so selecting a month
    // programmatically loads it.
    connect(monthBox(), &QComboBox::currentIndexChanged, this, guarded([this] { load(); }));
    connect(yearBox(), &QComboBox::currentIndexChanged, this, guarded([this] { load(); }));

    const auto button = [this](const QString& name, const QString& text, auto command) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, guarded(command));
        return b;
    };
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(monthBox());
    bottom->addWidget(yearBox());
    m_norm = new QLabel(this);
    m_norm->setObjectName(u"LabelNorm"_qs);
    bottom->addSpacing(12);
    bottom->addWidget(m_norm);
    bottom->addStretch();
    bottom->addWidget(button(u"Button5"_qs, u"Обновить"_qs, [this] { refresh(); }));
    bottom->addWidget(button(u"Button6"_qs, u"Печать"_qs, [this] { print(); }));
    bottom->addWidget(button(u"Button4"_qs, u"Выход"_qs, [this] { reject(); }));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);
    resize(1000, 620);

    // One preview is kept, and every print shows its report in it.
    m_preview = new ReportPreview(this);
}

void HoursTimesheetWindow::open(const QDate& workDate)
{
    choose(workDate.year(), workDate.month());
    showModal(this, parentWidget());
    for (int shift = 1; shift <= 3; ++shift)
        m_dm.hTabel(shift).close();
}

void HoursTimesheetWindow::activate()
{
    resetExcelCaption();
}

void HoursTimesheetWindow::choose(int year, int month)
{
    // A year the list does not hold (before 2007) leaves the first one.
    if (!selectMonth(year, month))
        selectMonth(yearBox()->itemData(0).toInt(), month);
    load();
}

void HoursTimesheetWindow::load()
{
    const Params p = hoursTabParams(year(), month());
    const WorkCalendar calendar = CalendarStore(m_dm.db()).month(year(), month());
    // m_days is replaced before the queries reopen, so the styler colours the new month's cells.
    m_days = dayColumns(year(), month(), calendar);
    const MonthBounds bounds = MonthBounds::of(year(), month());
    // The norm covers the month's range from its first day up to the next month's first day.
    m_norm->setText(monthNormText(calendar.norm(bounds.lower, bounds.upper)));
    for (int shift = 1; shift <= 3; ++shift) {
        ResultSet& q = m_dm.hTabel(shift);
        // Each query is closed before its parameters change, then reopened with mnth, yea, date1
        // and date2.
        q.close();
        for (auto it = p.begin(); it != p.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
    }
    colourDays();
}

void HoursTimesheetWindow::colourDays()
{
    for (DataGrid* grid : m_grids) {
        // Day titles start at grid column 1, after the name column; the viewport update repaints
        // the cells, whose colours the styler takes from m_days.
        colourDayTitles(grid->resultModel(), 1, m_days);
        grid->viewport()->update();
    }
    widenToShow(m_grids[0]);
}

void HoursTimesheetWindow::rebuild()
{
    // The tabs hold no open rows while the shift records are rebuilt.
    for (int shift = 1; shift <= 3; ++shift)
        m_dm.hTabel(shift).close();
    m_progress->setMaximum(MonthRebuild::kSteps);
    m_progress->setValue(1);
    m_progress->show();
    // Whatever happens, the tabs show the month as it now is.
    const auto reopen = qScopeGuard([this] {
        m_progress->hide();
        runGuarded([this] {
            for (int shift = 1; shift <= 3; ++shift)
                m_dm.hTabel(shift).open();
        });
    });
    // The guard is made before the WaitCursor, so on leaving, the cursor is restored first, then
    // the bar is hidden and the queries are reopened.
    WaitCursor wait;
    MonthRebuild(m_dm.db()).rebuildShifts(year(), month(), [this](int step, int) {
        m_progress->setValue(step);
        // Events are processed without user input, so the bar repaints between steps while the
        // operator cannot click into the window.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

void HoursTimesheetWindow::refresh()
{
    for (int shift = 1; shift <= 3; ++shift)
        m_dm.hTabel(shift).reopen();
}

void HoursTimesheetWindow::print()
{
    const QString label = kPrintoutLabel.arg(monthBox()->currentText(), yearBox()->currentText());
    // The wait cursor lives only in this block, so it is gone before the preview is shown.
    report::PageModel pages;
    {
        WaitCursor wait;
        pages = report::hoursPrintoutPages(report::loadHoursPrintout(m_dm.db(), month(), year()), label);
    }
    m_preview->showReport(std::move(pages), label, ReportPreview::Zoom::WholePage);
}

void HoursTimesheetWindow::exportToExcel()
{
    // The cursor is held while the printout data loads, dropped while the workbook opens, and held
    // again for the writing.
    std::optional<WaitCursor> wait(std::in_place);
    const report::ReportData data = report::loadHoursPrintout(m_dm.db(), month(), year());
    wait.reset();
    // A negative result returns without writing anything.
    if (excel().openExcelWorkbook(QString(), kWorkbookTitle) < 0)
        return;
    wait.emplace();
    // The spreadsheet is hidden while the cells are written and shown again once the sheet is
    // done.
    excel().showExcel(false);
    writeHoursSheet(data, shownMonth(), sheetWriter(excel()), exportProgress());
    excel().showExcel(true);
}

} // namespace tabel
