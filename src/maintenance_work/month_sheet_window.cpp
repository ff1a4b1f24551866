/*
 * Base window for a grouped month sheet: a grouped grid over H_Tabel rows, month and year boxes,
 * and an Excel button. setSheet() gives it the SQL and columns, and addBarButton() adds commands
 * after the Excel button. load() closes the rows, binds the chosen month, reopens them and calls
 * loaded(). Export runs writeSheet() under workbookTitle() through the shared ExcelExport.
 */
#include "maintenance_work/month_sheet_window.h"

#include "reports/excel_export.h"
#include "widgets/guard.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabel {
namespace {

const QString kExcel = u"Excel"_qs;
const QString kExit = u"Выход"_qs;
const QString kProgress = u"Excel (%1 из ...)"_qs;

// The cursor is restored when the scope ends, even when load throws.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

MonthSheetWindow::MonthSheetWindow(Database& db, ExcelExport& excel, QWidget* parent)
    : QDialog(parent), m_db(db), m_excel(excel)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The result set has no SQL until setSheet gives it one.
    m_rows = new ResultSet(db, u"H_Tabel"_qs, QString(), this);
    m_grid = new GroupedGrid(this);
    m_grid->setObjectName(u"DBGridEh1"_qs);

    m_month = new QComboBox(this);
    m_month->setObjectName(u"ComboBox1"_qs);
    m_month->setAccessibleName(u"Месяц"_qs);
    m_month->addItems(monthNames());
    m_year = new QComboBox(this);
    m_year->setObjectName(u"cb_year"_qs);
    m_year->setAccessibleName(u"Год"_qs);
    m_export = new QPushButton(kExcel, this);
    m_export->setObjectName(u"Button2"_qs);
    m_export->setAutoDefault(false);
    m_export->setMinimumWidth(130);
    auto* exit = new QPushButton(kExit, this);
    exit->setObjectName(u"Button1"_qs);
    exit->setAutoDefault(false);

    m_bar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(m_month);
    bar->addWidget(m_year);
    bar->addSpacing(20);
    bar->addWidget(m_export);
    bar->addStretch(1);
    bar->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_bar);

    // activated fires only on the operator's choice, so chooseMonth and openOn set the indexes
    // quietly and call load themselves.
    connect(m_month, &QComboBox::activated, this, guarded([this] { load(); }));
    connect(m_year, &QComboBox::activated, this, guarded([this] { load(); }));
    connect(m_export, &QPushButton::clicked, this, guarded([this] { exportWorkbook(); }));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

QPushButton* MonthSheetWindow::addBarButton(const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, m_bar);
    b->setObjectName(name);
    b->setAutoDefault(false);
    auto* bar = static_cast<QHBoxLayout*>(m_bar->layout());
    // Each new button goes directly after Excel, so buttons added in turn end up in reverse order:
    // adding A and then B gives Excel, B, A.
    bar->insertWidget(bar->indexOf(m_export) + 1, b);
    return b;
}

void MonthSheetWindow::setSheet(const QString& sql, const QList<ColumnSpec>& columns, const Grouping& grouping)
{
    m_rows->setSql(sql);
    m_grid->setSource(m_rows, columns, grouping);
}

int MonthSheetWindow::year() const
{
    // Read from the item's data, not its text. With no items the result is 0.
    return m_year->currentData().toInt();
}

int MonthSheetWindow::month() const
{
    // Index 0 is month 1.
    return m_month->currentIndex() + 1;
}

void MonthSheetWindow::fillYears(int wanted)
{
    QList<int> years = timesheetYears(m_db);
    // Today's year is offered even before its first timesheet row.
    if (!years.contains(wanted)) {
        // The list is sorted again so the added year takes its place among the listed ones.
        years << wanted;
        std::sort(years.begin(), years.end());
    }
    // Clearing and refilling emit no index signals.
    const QSignalBlocker block(m_year);
    m_year->clear();
    for (int y : std::as_const(years))
        m_year->addItem(QString::number(y), y);
    m_year->setCurrentIndex(m_year->findData(wanted));
}

void MonthSheetWindow::chooseMonth(int year, int month)
{
    // Refills the list only when the year is missing from it.
    if (m_year->findData(year) < 0)
        fillYears(year);
    m_year->setCurrentIndex(m_year->findData(year));
    m_month->setCurrentIndex(month - 1);
    load();
}

void MonthSheetWindow::load()
{
    WaitCursor wait;
    // Closed before binding, so the month's parameters apply to a fresh open.
    m_rows->close();
    bindMonth(*m_rows, year(), month());
    m_rows->open();
    loaded();
}

void MonthSheetWindow::openOn(const QDate& today)
{
    // Both indexes are set before a single load.
    m_month->setCurrentIndex(today.month() - 1);
    fillYears(today.year());
    load();
    showModal(this, parentWidget());
    // Once the modal loop returns, the rows are closed so the hidden window holds no open result.
    m_rows->close();
}

QString MonthSheetWindow::exportWorkbook()
{
    // The caption is kept for restoring. The progress text counts rows written, and processEvents
    // repaints it while leaving user input queued.
    const QString caption = m_export->text();
    m_export->setText(kProgress.arg(0));
    const int done = m_excel.run([this](WorkbookExport& book) {
        book.open(QString(), workbookTitle());
        writeSheet(writerInto(book), [this](int rows) {
            m_export->setText(kProgress.arg(rows));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    m_export->setText(caption);
    // The saved file is returned only when the export reports 1; otherwise the result is empty.
    return done == 1 ? m_excel.lastSavedFile() : QString();
}

} // namespace tabel
