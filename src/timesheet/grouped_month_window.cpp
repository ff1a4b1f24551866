/*
 * Gives grouped month sheets a common frame: one ResultSet whose query the sheet sets through
 * setSheet, a grouped grid over it, and a bar with the month and year lists, Excel and Выход. Each
 * load closes the rows, lets the sheet bind the month through bindMonth, reopens them and calls
 * loaded(). Export runs the sheet's writeSheet inside an Excel export run.
 */
#include "timesheet/grouped_month_window.h"

#include "data/calendar_store.h"
#include "widgets/guard.h"
#include "widgets/wait_cursor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabel {

GroupedMonthWindow::GroupedMonthWindow(Database& db, ExcelExport& excel, QWidget* parent)
    : MonthWindow(u"cb_year"_qs, &excel, parent), m_db(db)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Created without query text; setSheet must give it one before the first load.
    m_rows = new ResultSet(db, u"H_Tabel"_qs, QString(), this);
    m_grid = new GroupedGrid(this);
    m_grid->setObjectName(u"DBGridEh1"_qs);

    excelButton()->setMinimumWidth(130);
    auto* exit = new QPushButton(u"Выход"_qs, this);
    exit->setObjectName(u"Button1"_qs);
    exit->setAutoDefault(false);

    m_bar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(monthBox());
    bar->addWidget(yearBox());
    bar->addSpacing(20);
    bar->addWidget(excelButton());
    bar->addStretch(1);
    bar->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_bar);

    // activated fires only on the operator's choice, so selectMonth calls from code do not load,
    // and chooseMonth and openOn call load() themselves.
    connect(monthBox(), &QComboBox::activated, this, guarded([this] { load(); }));
    connect(yearBox(), &QComboBox::activated, this, guarded([this] { load(); }));
    connect(excelButton(), &QPushButton::clicked, this, guarded(u"Не удалось выгрузить табель в Excel"_qs, [this] { exportWorkbook(); }));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

QPushButton* GroupedMonthWindow::addBarButton(const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, m_bar);
    b->setObjectName(name);
    b->setAutoDefault(false);
    auto* bar = static_cast<QHBoxLayout*>(m_bar->layout());
    // Extra buttons go right after Excel, ahead of the stretch that pushes Выход to the right.
    bar->insertWidget(bar->indexOf(excelButton()) + 1, b);
    return b;
}

void GroupedMonthWindow::setSheet(const QString& sql, const QList<ColumnSpec>& columns, const Grouping& grouping)
{
    m_rows->setSql(sql);
    m_grid->setSource(m_rows, columns, grouping);
}

void GroupedMonthWindow::fillYears(int wanted)
{
    // Today's year is offered even before its first timesheet row.
    setYears(timesheetYears(m_db, {wanted}), wanted);
}

void GroupedMonthWindow::chooseMonth(int year, int month)
{
    // A year missing from the list is added by refilling the years with it, and then the month is
    // selected again.
    if (!selectMonth(year, month)) {
        fillYears(year);
        selectMonth(year, month);
    }
    load();
}

void GroupedMonthWindow::load()
{
    WaitCursor wait;
    // The rows are closed before binding, so the new month's parameters are in place when they
    // open.
    m_rows->close();
    bindMonth(*m_rows, year(), month());
    m_rows->open();
    loaded();
}

void GroupedMonthWindow::openOn(const QDate& today)
{
    fillYears(today.year());
    selectMonth(today.year(), today.month());
    load();
    showModal(this, parentWidget());
    // After the modal run the rows are closed, so they are not held open between showings.
    m_rows->close();
}

QString GroupedMonthWindow::exportWorkbook()
{
    // The button's text is read before the run and set back afterwards.
    const QString caption = excelButton()->text();
    const SheetProgress progress = exportProgress();
    progress(0, kUnknownTotal);
    const int done = excel().run([&](WorkbookExport& book) {
        book.open(QString(), workbookTitle());
        writeSheet(sheetWriter(book), progress);
    });
    excelButton()->setText(caption);
    // Only a run result of 1 returns the saved path; anything else returns an empty string.
    return done == 1 ? excel().lastSavedFile() : QString();
}

void GroupedMonthWindow::colourDays(int firstDayColumn)
{
    const QColor text = palette().color(QPalette::WindowText);
    for (const DayColumn& day : dayColumns(year(), month(), CalendarStore(m_db).month(year(), month()))) {
        // Days the month lacks get the base colour, so their cells do not show. Days off get the
        // weekend colour, and other days the window text colour.
        const QColor colour = !day.inMonth ? palette().color(QPalette::Base)
                              : day.dayOff ? month_look::weekend()
                                            : text;
        // Titles match their cells, except for days outside the month, which get silver.
        const QColor title = day.inMonth ? colour : month_look::silver();
        m_grid->groupedModel()->setColumnColors(firstDayColumn + day.day - 1, colour, title);
    }
}

} // namespace tabel
