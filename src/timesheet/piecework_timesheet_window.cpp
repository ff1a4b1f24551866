#include "timesheet/piecework_timesheet_window.h"

#include "data/result_set.h"
#include "timesheet/hours_timesheet.h"
#include "timesheet/month_rebuild.h"
#include "timesheet/month_window_parts.h"
#include "widgets/data_grid.h"
#include "widgets/guard.h"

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

const QString kExcel = u"Excel"_qs;
// The panel's labels from left to right, each before its amount.
const QString kTotalLabels[4] = {u"Ср. сдел.:"_qs, u"Хоз. работы:"_qs, u"Сделка:"_qs, u"Итого:"_qs};
constexpr int kNameColumn = 0;
constexpr int kFirstDayColumn = 2;
constexpr int kDayWidth = 20;

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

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

QString workbookTitle(const QString& caption)
{
    // "Табель сделка (27)" names the file "Табель сделка ...".
    return caption.section(u" ("_qs, 0, 0);
}

} // namespace

PieceworkTimesheetWindow::PieceworkTimesheetWindow(Database& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setObjectName(u"Form27"_qs);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    for (PieceworkMode mode : {PieceworkMode::Piecework, PieceworkMode::General, PieceworkMode::Maintenance,
                               PieceworkMode::AveragePiecework}) {
        m_queries[mode] = new ResultSet(db, pieceworkModeSettings(mode).queryName, pieceworkSql(mode), this);
    }

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"DBGrid"_qs);
    m_grid->horizontalHeader()->setMinimumSectionSize(16);
    m_grid->setTextElideMode(Qt::ElideNone);
    const QColor totalBackground(225, 228, 255);
    m_grid->setStyler([this, totalBackground](const ResultSet&, int, const QString& field, CellStyle& style) {
        if (field == u"f_price" || field == u"i_time" || field == u"average_price") {
            style.background = totalBackground;
            return;
        }
        if (field.size() < 2 || field.at(0) != u'd')
            return;
        const int d = QStringView(field).mid(1).toInt();
        if (d >= 1 && d <= m_days.size() && m_days[d - 1].weekend)
            style.foreground = month_look::weekend();
    });

    m_month = new QComboBox(this);
    m_month->setObjectName(u"ComboBox1"_qs);
    m_month->addItems(monthNames());
    m_month->setAccessibleName(u"Месяц"_qs);
    connect(m_month, &QComboBox::currentIndexChanged, this, guarded([this] { load(); }));
    m_year = new QComboBox(this);
    m_year->setObjectName(u"cb_year"_qs);
    m_year->setAccessibleName(u"Год"_qs);
    connect(m_year, &QComboBox::activated, this, guarded([this] { load(); }));

    auto* panel = new QWidget(this);
    panel->setObjectName(u"Panel1"_qs);
    auto* totals = new QHBoxLayout(panel);
    totals->setContentsMargins(0, 0, 0, 0);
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

    const auto button = [this](const QString& name, const QString& text, auto command) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, guarded(command));
        return b;
    };
    m_excelButton = button(u"Button2"_qs, kExcel, [this] { exportToExcel(); });
    m_excelButton->setMinimumWidth(120);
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
    bar->addWidget(m_month);
    bar->addWidget(m_year);
    bar->addSpacing(16);
    bar->addWidget(panel, 1);
    bar->addWidget(m_progress);
    bar->addWidget(m_excelButton);
    bar->addWidget(button(u"Button5"_qs, u"Обновить"_qs, [this] { refresh(); }));
    bar->addWidget(button(u"Button3"_qs, u"Перестроить"_qs, [this] { rebuild(); }));
    bar->addWidget(button(u"Button1"_qs, u"Выход"_qs, [this] { reject(); }));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bar);
    resize(1180, 640);
    connect(this, &QDialog::finished, this, [this] { m_excelButton->setText(kExcel); });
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
    currentQuery().close();
}

void PieceworkTimesheetWindow::activate()
{
    m_grid->setSource(&currentQuery(), sheetColumns(pieceworkModeSettings(m_mode)));
    colourDays();
}

void PieceworkTimesheetWindow::readYears(const QDate& today, const QDate& workDate)
{
    const QString chosen = m_year->currentText();
    const QSignalBlocker block(m_year);
    m_year->clear();
    for (int y : pieceworkYears(m_db, today, workDate))
        m_year->addItem(QString::number(y));
    m_year->setCurrentIndex(std::max(0, m_year->findText(chosen)));
}

int PieceworkTimesheetWindow::month() const
{
    return m_month->currentIndex() + 1;
}

int PieceworkTimesheetWindow::year() const
{
    return m_year->currentText().toInt();
}

void PieceworkTimesheetWindow::choose(int year, int month)
{
    {
        const QSignalBlocker a(m_month);
        const QSignalBlocker b(m_year);
        m_month->setCurrentIndex(std::clamp(month, 1, 12) - 1);
        int at = m_year->findText(QString::number(year));
        if (at < 0) {
            m_year->addItem(QString::number(year));
            at = m_year->count() - 1;
        }
        m_year->setCurrentIndex(at);
    }
    load();
}

void PieceworkTimesheetWindow::load()
{
    const int y = year();
    const int m = month();
    m_days = dayColumns(y, m);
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

void PieceworkTimesheetWindow::colourDays()
{
    ResultSetModel* model = m_grid->resultModel();
    if (!model)
        return;
    int hidden = 0;
    for (const DayColumn& day : std::as_const(m_days)) {
        const int column = kFirstDayColumn + day.day - 1;
        m_grid->setColumnHidden(column, !day.inMonth);
        hidden += day.inMonth ? 0 : 1;
        model->setTitleColor(column, month_look::dayTitle(day));
    }
    // The hidden days' room goes to the names, counted from the mode's
    // width each time so that changing months never widens it further.
    m_grid->setColumnWidth(kNameColumn, pieceworkModeSettings(m_mode).nameWidth + kDayWidth * hidden);
    m_grid->viewport()->update();
}

void PieceworkTimesheetWindow::refresh()
{
    currentQuery().reopen();
}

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
    if (m_excel.openExcelWorkbook(QString(), workbookTitle(windowTitle())) < 0)
        return;
    WaitCursor wait;
    m_excel.showExcel(false);
    writePieceworkSheet(
        m_mode, rows, m_month->currentText() + u' ' + m_year->currentText(), excelCellWriter(m_excel),
        excelButtonProgress(m_excelButton));
    m_excel.showExcel(true);
}

} // namespace tabel
