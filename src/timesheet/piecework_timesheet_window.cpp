/*
 * Shows one month of the piecework timesheet in a grid, with the month's money in a totals panel
 * and buttons to refresh, rebuild maintenance rows, export and close. Each mode owns its own
 * result set, made in the constructor; currentQuery() picks the current mode's set, and load() or
 * activate() point the grid at it. Choosing a month or year calls load(), which recomputes the day
 * columns from the calendar, reopens the query, reads the totals and recolours and hides day
 * columns. open() sets the mode, fills the years, loads today's month, runs the window modally and
 * then closes the mode's query.
 */
#include "timesheet/piecework_timesheet_window.h"

#include "data/calendar_store.h"
#include "data/result_set.h"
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
#include <QVBoxLayout>

namespace tabel {

namespace {

// The panel's labels from left to right, each before its amount.
const QString kTotalLabels[4] = {u"Ср. сдел.:"_qs, u"Хоз. работы:"_qs, u"Сделка:"_qs, u"Итого:"_qs};
// These positions follow sheetColumns: name at 0, night flag at 1, day 1 at 2, so day d sits at
// column d + 1. kDayWidth is also the room each hidden day gives back to the name column.
constexpr int kNameColumn = 0;
constexpr int kFirstDayColumn = 2;
constexpr int kDayWidth = 20;

// Every mode gets the same 36 columns in the same order. The night and hour-price columns are
// switched by the mode's flags rather than dropped, so the column indexes above hold in every
// mode.
QList<ColumnSpec> sheetColumns(const PieceworkModeSettings& s)
{
    QList<ColumnSpec> columns;
    columns << ColumnSpec{u"fio"_qs, u"Фамилия И. О."_qs, s.nameWidth};
    columns << ColumnSpec{u"s_night"_qs, u" "_qs, 30, Qt::AlignHCenter, !s.nightColumn};
    for (int d = 1; d <= 31; ++d)
        columns << ColumnSpec{u"d%1"_qs.arg(d), QString::number(d), kDayWidth, Qt::AlignHCenter};
    columns << ColumnSpec{u"f_price"_qs, u"Итого (р.)"_qs, 66, Qt::AlignLeft, false, 2};
    columns << ColumnSpec{u"i_time"_qs, u"Итого (ч.)"_qs, 66};
    columns << ColumnSpec{u"average_price"_qs, u"Час (р.)"_qs, 66, Qt::AlignLeft, !s.hourPriceColumn, 2};
    return columns;
}

// section keeps everything before the first " (", or the whole caption when it has none.
QString workbookTitle(const QString& caption)
{
    // "Табель сделка (27)" names the file "Табель сделка ...".
    return caption.section(u" ("_qs, 0, 0);
}

} // namespace

PieceworkTimesheetWindow::PieceworkTimesheetWindow(Database& db, QWidget* parent)
    : MonthWindow(u"cb_year"_qs, nullptr, parent), m_db(db)
{
    setObjectName(u"Form27"_qs);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    for (PieceworkMode mode : {PieceworkMode::Piecework, PieceworkMode::General, PieceworkMode::Maintenance,
                               PieceworkMode::AveragePiecework}) {
        // All four sets are created up front and parented to the window, so each mode keeps its
        // own set, and currentQuery's map at() always finds an entry.
        m_queries[mode] = new ResultSet(db, pieceworkModeSettings(mode).queryName, pieceworkSql(mode), this);
    }

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"DBGrid"_qs);
    m_grid->horizontalHeader()->setMinimumSectionSize(16);
    m_grid->setTextElideMode(Qt::ElideNone);
    m_grid->setPlainSelection(true);
    const QColor totalBackground(225, 228, 255);
    // Total columns get a fixed background. A field named "d" plus a number is coloured as a
    // weekend when m_days marks that day off. The range check covers day numbers past m_days and
    // fields whose tail is not a number, where toInt gives 0.
    m_grid->setStyler([this, totalBackground](const ResultSet&, int, const QString& field, CellStyle& style) {
        if (field == u"f_price" || field == u"i_time" || field == u"average_price") {
            style.background = totalBackground;
            return;
        }
        if (field.size() < 2 || field.at(0) != u'd')
            return;
        const int d = QStringView(field).mid(1).toInt();
        if (d >= 1 && d <= m_days.size() && m_days[d - 1].dayOff)
            style.foreground = month_look::weekend();
    });

    // The year list reacts only to a user's choice (activated), so filling or extending it in code
    // does not reload. A month change reloads however it happens.
    connect(monthBox(), &QComboBox::currentIndexChanged, this, guarded([this] { load(); }));
    connect(yearBox(), &QComboBox::activated, this, guarded([this] { load(); }));

    auto* panel = new QWidget(this);
    panel->setObjectName(u"Panel1"_qs);
    auto* totals = new QHBoxLayout(panel);
    totals->setContentsMargins(0, 0, 0, 0);
    // Labels go left to right in kTotalLabels order but are stored in reverse. For example, i = 0
    // (average piecework) becomes m_totals[3], named DBText4, and i = 3 (the total) becomes
    // m_totals[0], which is the order load() fills: all, piecework, maintenance, average.
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(kTotalLabels[i], panel);
        auto* amount = new QLabel(panel);
        amount->setObjectName(u"DBText%1"_qs.arg(4 - i));
        amount->setMinimumWidth(90);
        amount->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont bold = amount->font();
        bold.setBold(true);
        amount->setFont(bold);
        label->setBuddy(amount);
        amount->setAccessibleName(kTotalLabels[i]);
        totals->addWidget(label);
        totals->addWidget(amount);
        m_totals[3 - i] = amount;
    }
    totals->addStretch();

    // Auto-default is off, so a button never becomes the dialog's default on focus. Only the
    // rebuild button passes a failure text to guarded.
    const auto button = [this](const QString& name, const QString& text, auto command, const QString& failed = {}) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, guarded(failed, command));
        return b;
    };
    connect(excelButton(), &QPushButton::clicked, this,
            guarded(u"Не удалось выгрузить табель в Excel"_qs, [this] { exportToExcel(); }));
    excelButton()->setMinimumWidth(120);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"PB"_qs);
    m_progress->setTextVisible(false);
    // Its room stays in the bar, so showing it never widens the window.
    m_progress->setFixedWidth(100);
    QSizePolicy keep = m_progress->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keep);
    m_progress->hide();

    auto* bar = new QHBoxLayout;
    bar->addWidget(monthBox());
    bar->addWidget(yearBox());
    bar->addSpacing(16);
    bar->addWidget(panel, 1);
    bar->addWidget(m_progress);
    bar->addWidget(excelButton());
    bar->addWidget(button(u"Button5"_qs, u"Обновить"_qs, [this] { refresh(); }));
    bar->addWidget(button(u"Button3"_qs, u"Перестроить"_qs, [this] { rebuild(); }, u"Не удалось перестроить табель"_qs));
    bar->addWidget(button(u"Button1"_qs, u"Выход"_qs, [this] { reject(); }));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bar);
    resize(1180, 640);
    connect(this, &QDialog::finished, this, [this] { resetExcelCaption(); });
    // Sets the mode before the first open() so the window title is already the piecework caption.
    setMode(PieceworkMode::Piecework);
}

void PieceworkTimesheetWindow::setMode(PieceworkMode mode)
{
    m_mode = mode;
    setWindowTitle(pieceworkModeSettings(mode).caption);
}

void PieceworkTimesheetWindow::open(PieceworkMode mode, const QDate& today, const QDate& workDate)
{
    setMode(mode);
    readYears(today, workDate);
    choose(today.year(), today.month());
    showModal(this, parentWidget());
    // Runs after showModal returns, releasing the mode's rows until the window is opened again.
    currentQuery().close();
}

void PieceworkTimesheetWindow::activate()
{
    m_grid->setSource(&currentQuery(), sheetColumns(pieceworkModeSettings(m_mode)));
    colourDays();
}

void PieceworkTimesheetWindow::readYears(const QDate& today, const QDate& workDate)
{
    setYears(pieceworkYears(m_db, today, workDate), year());
}

void PieceworkTimesheetWindow::choose(int year, int month)
{
    if (!selectMonth(year, month)) {
        // A year beyond the list is offered after the others.
        yearBox()->addItem(QString::number(year), year);
        selectMonth(year, month);
    }
    load();
}

void PieceworkTimesheetWindow::load()
{
    const int y = year();
    const int m = month();
    // The day columns are recomputed before the query opens, so the styler and colourDays see this
    // month's days. The grid is re-pointed only when it shows another set, that is after a mode
    // change.
    m_days = dayColumns(y, m, CalendarStore(m_db).month(y, m));
    openPieceworkSheet(currentQuery(), m_mode, y, m);
    const PieceworkTotals t = loadPieceworkTotals(m_db, y, m);
    m_totals[0]->setText(totalText(t.all));
    m_totals[1]->setText(totalText(t.piecework));
    m_totals[2]->setText(totalText(t.maintenance));
    m_totals[3]->setText(totalText(t.averagePiecework));
    if (m_grid->resultSet() != &currentQuery())
        m_grid->setSource(&currentQuery(), sheetColumns(pieceworkModeSettings(m_mode)));
    colourDays();
}

// Returns early while the grid has no model. For example, a 30-day month hides day 31 (column 32)
// and makes the name column nameWidth + 20; a 28-day month hides three days and adds 60.
void PieceworkTimesheetWindow::colourDays()
{
    ResultSetModel* model = m_grid->resultModel();
    if (!model)
        return;
    int hidden = 0;
    for (const DayColumn& day : std::as_const(m_days)) {
        m_grid->setColumnHidden(kFirstDayColumn + day.day - 1, !day.inMonth);
        hidden += day.inMonth ? 0 : 1;
    }
    colourDayTitles(model, kFirstDayColumn, m_days);
    // The hidden days' room goes to the names, counted from the mode's
    // width each time so that changing months never widens it further.
    m_grid->setColumnWidth(kNameColumn, pieceworkModeSettings(m_mode).nameWidth + kDayWidth * hidden);
    m_grid->viewport()->update();
    widenToShow(m_grid);
}

void PieceworkTimesheetWindow::refresh()
{
    // Reopens the current set with the parameters already bound, so it shows the same month again.
    currentQuery().reopen();
}

// The query is closed for the rebuild. A scope guard hides the bar and reopens the query, under
// runGuarded, even when rebuildMaintenance throws. Processing events without user input repaints
// the bar while keeping clicks away from the window. The bar runs from 1 to MonthRebuild::kSteps.
void PieceworkTimesheetWindow::rebuild()
{
    currentQuery().close();
    m_progress->setRange(1, MonthRebuild::kSteps);
    m_progress->setValue(1);
    m_progress->show();
    const auto reopen = qScopeGuard([this] {
        m_progress->hide();
        runGuarded([this] { currentQuery().open(); });
    });
    WaitCursor wait;
    MonthRebuild(m_db).rebuildMaintenance(year(), month(), [this](int step, int) {
        m_progress->setValue(step);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

void PieceworkTimesheetWindow::exportToExcel()
{
    ResultSet& rows = currentQuery();
    // A negative result from opening the workbook ends the export with nothing written. Excel
    // stays hidden while the cells are written and is shown afterwards.
    if (excel().openExcelWorkbook(QString(), workbookTitle(windowTitle())) < 0)
        return;
    WaitCursor wait;
    excel().showExcel(false);
    writePieceworkSheet(m_mode, rows, shownMonth(), sheetWriter(excel()), exportProgress());
    excel().showExcel(true);
}

} // namespace tabel
