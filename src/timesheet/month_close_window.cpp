/*
 * Shows a dialog listing the months of a chosen year and whether each is closed, using a result
 * set over MonthClose::yearSql with the year as its parameter. Changing the year reloads the set.
 * A reset or a row change refreshes the buttons: Close is enabled only on an open month's row and
 * Reopen only on a closed one, and both only after setMayChange(true). Either button asks for
 * confirmation, runs MonthClose on the current row, reloads, and tells the operator when the month
 * was already in that state. open selects last month, runs the dialog modally and closes the set
 * afterwards.
 */
#include "timesheet/month_close_window.h"

#include "data/result_set.h"
#include "timesheet/month_close.h"
#include "timesheet/month_sheet.h"
#include "widgets/combo_box.h"
#include "widgets/data_grid.h"
#include "widgets/guard.h"
#include "widgets/messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabel {
namespace {

const QString kCaption = u"Закрытие месяца"_qs;
const QString kCloseQuestion =
    u"Закрыть месяц %1 %2? Записи месяца, от которых зависит зарплата, нельзя будет изменить, пока месяц не откроют."_qs;
const QString kReopenQuestion = u"Открыть месяц %1 %2? Его записи снова можно будет изменять."_qs;
const QString kAlreadyClosed = u"Месяц %1 %2 уже закрыт на другом рабочем месте."_qs;
const QString kAlreadyOpen = u"Месяц %1 %2 уже открыт на другом рабочем месте."_qs;

QList<ColumnSpec> columns()
{
    return {{u"s_month"_qs, u"Месяц"_qs, 100},
            {u"s_state"_qs, u"Состояние"_qs, 80, Qt::AlignHCenter},
            {u"closed_at"_qs, u"Закрыт"_qs, 130, Qt::AlignHCenter},
            {u"s_who"_qs, u"Кем"_qs, 360}};
}

} // namespace

MonthCloseWindow::MonthCloseWindow(Database& db, QWidget* parent)
    : QDialog(parent), m_db(db), m_months(std::make_unique<ResultSet>(db, u"months"_qs, MonthClose::yearSql()))
{
    setObjectName(u"Form40"_qs);
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* yearLabel = new QLabel(u"Год"_qs, this);
    yearLabel->setObjectName(u"Label1"_qs);
    m_year = new ComboBox(this);
    m_year->setObjectName(u"cb_year"_qs);
    m_year->setAccessibleName(yearLabel->text());
    yearLabel->setBuddy(m_year);
    // The years of the hours timesheet: the months one may close.
    for (const int y : hoursTimesheetYears(QDate::currentDate()))
        m_year->addItem(QString::number(y), y);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"DBGrid1"_qs);
    m_grid->setAccessibleName(kCaption);
    m_grid->setSource(m_months.get(), columns());
    // Marks a closed month's state cell bold and dark red; b_closed comes from the row even though
    // it is not one of the shown columns.
    m_grid->setStyler([](const ResultSet& rs, int row, const QString& field, CellStyle& style) {
        if (field == u"s_state" && rs.value(row, u"b_closed"_qs).toInt() == 1) {
            style.bold = true;
            style.foreground = QColor(160, 0, 0);
        }
    });
    // The height is 12 * 24 + 32 = 320 pixels, and the query always returns twelve rows.
    m_grid->setMinimumSize(m_grid->columnsWidth(), 12 * 24 + 32);

    m_close = new QPushButton(u"Закрыть"_qs, this);
    m_close->setObjectName(u"Button1"_qs);
    m_reopen = new QPushButton(u"Открыть"_qs, this);
    m_reopen->setObjectName(u"Button2"_qs);
    auto* exit = new QPushButton(u"Выход"_qs, this);
    exit->setObjectName(u"Button3"_qs);
    // With autoDefault off, pressing Enter in the dialog does not trigger Close or Reopen.
    for (QPushButton* b : {m_close, m_reopen, exit})
        b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(yearLabel);
    top->addWidget(m_year);
    top->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_close);
    bottom->addWidget(m_reopen);
    bottom->addStretch(1);
    bottom->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    connect(m_year, &QComboBox::currentIndexChanged, this, guarded([this] { load(); }));
    connect(m_close, &QPushButton::clicked, this, guarded([this] { changeMonth(true); }));
    connect(m_reopen, &QPushButton::clicked, this, guarded([this] { changeMonth(false); }));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // currentChanged follows the operator moving between rows, and reset follows each reload in
    // load.
    connect(m_months.get(), &ResultSet::currentChanged, this, [this] { updateButtons(); });
    connect(m_months.get(), &ResultSet::reset, this, [this] { updateButtons(); });
    // m_mayChange is still false here, so both buttons start disabled.
    updateButtons();
}

MonthCloseWindow::~MonthCloseWindow() = default;

void MonthCloseWindow::setMayChange(bool mayChange)
{
    m_mayChange = mayChange;
    updateButtons();
}

void MonthCloseWindow::open(const QDate& today)
{
    // Last month is the one the office closes.
    const QDate last = today.addMonths(-1);
    // E.g. today 2026-01-15 gives last 2025-12-15, so year 2025 and the December row are chosen.
    choose(last.year(), last.month());
    showModal(this, parentWidget());
    // The set is closed once the modal dialog returns; the next open fills it again through
    // choose.
    m_months->close();
}

void MonthCloseWindow::activate()
{
    m_grid->setFocus();
}

int MonthCloseWindow::year() const
{
    return m_year->currentData().toInt();
}

int MonthCloseWindow::month() const
{
    return m_months->value(u"month"_qs).toInt();
}

void MonthCloseWindow::choose(int year, int month)
{
    const int index = m_year->findData(year);
    // setCurrentIndex emits a change only when the index differs, so load is called directly when
    // the year is already current. It is also called directly when the year is not offered, and
    // then the current year's months are loaded.
    if (index >= 0 && index != m_year->currentIndex())
        m_year->setCurrentIndex(index); // loads
    else
        load();
    m_months->locate(u"month"_qs, month);
}

void MonthCloseWindow::load()
{
    // Keeps the row number across a reload, so the May row in 2025 stays on May after switching to
    // 2024; with no current row (0) it goes to row 1.
    const int row = std::max(1, m_months->rowNumber());
    m_months->close();
    m_months->setParam(u"year"_qs, year());
    m_months->open();
    m_months->goToRow(row);
}

// Closes or reopens the chosen month once the operator confirms; a month
// that already was so (another workplace was quicker) is said to be.
void MonthCloseWindow::changeMonth(bool close)
{
    const int y = year();
    const int m = month();
    // The method is public, so the role check is repeated here; m is 0 when no row is current.
    if (!m_mayChange || m == 0)
        return;
    const QString name = m_months->value(u"s_month"_qs).toString();
    if (!msg::question((close ? kCloseQuestion : kReopenQuestion).arg(name).arg(y), kCaption))
        return;
    MonthClose months(m_db);
    const bool done = close ? months.close(y, m) : months.reopen(y, m);
    // The set is reloaded whether or not anything changed, so the grid shows a state committed at
    // another workplace too.
    load();
    if (!done)
        msg::information((close ? kAlreadyClosed : kAlreadyOpen).arg(name).arg(y), kCaption);
}

void MonthCloseWindow::updateButtons()
{
    // rowNumber 0 means there is no current row, and then both buttons are disabled.
    const bool row = m_months->rowNumber() > 0;
    const bool closed = row && m_months->value(u"b_closed"_qs).toInt() == 1;
    m_close->setEnabled(m_mayChange && row && !closed);
    m_reopen->setEnabled(m_mayChange && row && closed);
}

} // namespace tabel
