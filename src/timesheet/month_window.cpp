/*
 * Provides the base dialog for the month windows: it creates the month and year lists and the
 * Excel button, and turns their selection into a year, a month and a caption. Subclasses lay the
 * widgets out, connect them and implement load. setYears and selectMonth change the selection
 * under signal blockers, so neither starts a reload. Exports go through an ExcelExport passed in
 * and shared with other windows, or else through one the window owns.
 */
#include "timesheet/month_window.h"

#include "widgets/combo_box.h"
#include "widgets/result_set_model.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

namespace tabel {

namespace {

const QString kExcel = u"Excel"_qs;

} // namespace

QColor month_look::weekend()
{
    return QColor(Qt::red);
}

QColor month_look::silver()
{
    return QColor(192, 192, 192);
}

QColor month_look::paleGreen()
{
    return QColor(192, 220, 192);
}

std::optional<QColor> month_look::dayTitle(const DayColumn& day)
{
    if (!day.inMonth)
        return silver();
    if (day.dayOff)
        return weekend();
    return std::nullopt;
}

MonthWindow::MonthWindow(const QString& yearName, ExcelExport* excel, QWidget* parent)
    : QDialog(parent),
      m_ownExcel(excel ? nullptr : std::make_unique<ExcelExport>()),
      m_excel(excel ? *excel : *m_ownExcel)
{
    m_month = new ComboBox(this);
    m_month->setObjectName(u"ComboBox1"_qs);
    m_month->setAccessibleName(u"Месяц"_qs);
    m_month->addItems(monthNames());
    m_year = new ComboBox(this);
    m_year->setObjectName(yearName);
    m_year->setAccessibleName(u"Год"_qs);
    m_excelButton = new QPushButton(kExcel, this);
    m_excelButton->setObjectName(u"Button2"_qs);
    m_excelButton->setAutoDefault(false);
}

MonthWindow::~MonthWindow() = default;

int MonthWindow::year() const
{
    return m_year->currentText().toInt();
}

int MonthWindow::month() const
{
    // The month list holds the twelve names in order, so index 0 is January.
    return m_month->currentIndex() + 1;
}

void MonthWindow::setYears(const QList<int>& years, int wanted)
{
    const QSignalBlocker block(m_year);
    m_year->clear();
    for (int y : years)
        m_year->addItem(QString::number(y), y);
    // findData returns -1 for a year not offered, and std::max turns that into index 0, the first
    // year.
    m_year->setCurrentIndex(std::max(0, m_year->findData(wanted)));
}

bool MonthWindow::selectMonth(int year, int month)
{
    const int at = m_year->findData(year);
    if (at < 0)
        return false;
    const QSignalBlocker a(m_month);
    const QSignalBlocker b(m_year);
    // Out-of-range months are pulled in: 0 selects January, and 14 selects December.
    m_month->setCurrentIndex(std::clamp(month, 1, 12) - 1);
    m_year->setCurrentIndex(at);
    return true;
}

QString MonthWindow::shownMonth() const
{
    return m_month->currentText() + u' ' + m_year->currentText();
}

SheetProgress MonthWindow::exportProgress() const
{
    return exportCaption(m_excelButton);
}

void MonthWindow::resetExcelCaption()
{
    m_excelButton->setText(kExcel);
}

void MonthWindow::widenToShow(QTableView* grid)
{
    // Activating the layout first gives the grid its current width before it is measured.
    if (layout())
        layout()->activate();
    const int columns = grid->horizontalHeader()->length();
    // room is the grid's width minus both frame edges and a vertical scroll bar; columns is the
    // total width of all header sections.
    const int room = grid->width() - 2 * grid->frameWidth() - grid->verticalScrollBar()->sizeHint().width();
    if (columns <= room)
        return;
    // E.g. a window 800 wide with columns 1000 and room 700 asks for 1100, then is capped at the
    // screen's available width.
    int wanted = width() + columns - room;
    if (const QScreen* s = screen())
        wanted = std::min(wanted, s->availableGeometry().width());
    setMinimumWidth(wanted);
    resize(wanted, height());
}

void MonthWindow::colourDayTitles(ResultSetModel* model, int firstDayColumn, const QList<DayColumn>& days)
{
    for (const DayColumn& day : days)
        model->setTitleColor(firstDayColumn + day.day - 1, month_look::dayTitle(day));
}

} // namespace tabel
