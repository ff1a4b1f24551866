/*
 * Shows a year's production calendar as twelve month grids and lets the operator edit it. showYear
 * sets each grid's page and date range, then calls reload. reload reads the year from the store
 * into m_calendar, marks off days red and bold and shortened days italic, and refreshes the norm
 * and the day description. A click on a grid, or Space or Enter caught by the event filter on a
 * grid's inner table, calls toggle; toggle writes the flipped day to the store and reloads.
 * importFrom hands a file to the store and then shows the year it held. The "date" property of
 * m_day remembers the described day across reloads.
 */
#include "reference/calendar_window.h"

#include "core/calendar_file.h"
#include "timesheet/month_sheet.h"
#include "widgets/combo_box.h"
#include "widgets/guard.h"
#include "widgets/messages.h"
#include "widgets/wait_cursor.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <algorithm>

namespace tabel {

namespace {

const QString kCaption = u"Производственный календарь"_qs;
const QString kImport = u"Загрузить из файла…"_qs;
const QString kExit = u"Выход"_qs;
const QString kYear = u"Год:"_qs;
const QString kReason = u"Нерабочий день отмечать как:"_qs;
const QString kFileFilter = u"Производственный календарь (*.xml);;Все файлы (*)"_qs;
const QString kUnreadable = u"Файл «%1» не открывается."_qs;
const QString kRefused = u"Календарь не загружен: в файле есть строки, которые нельзя принять.\n\n%1"_qs;
// The refused lines shown at most; a file wrong throughout says so in a few.
constexpr int kRefusedShown = 20;

// These bounds set the spin box's range; open clamps a requested year into it.
constexpr int kFirstYear = 2007;
constexpr int kLastYear = kLastCalendarYear;

// A month grid whose chosen day keeps its colour: Qt fills the selection
// and draws its text in the selection colour, which would hide the red of
// the very day the operator has just turned off.
class MonthGrid : public QCalendarWidget {
public:
    using QCalendarWidget::QCalendarWidget;

protected:
    // Only the selected date is drawn here; the other dates keep Qt's own drawing. The selected
    // cell gets the base background, the date's own weight, italics and foreground (or the palette
    // text colour when the format has none), and a 2-pixel highlight frame inset by one pixel.
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override
    {
        if (date != selectedDate()) {
            QCalendarWidget::paintCell(painter, rect, date);
            return;
        }
        const QTextCharFormat format = dateTextFormat(date);
        painter->save();
        painter->fillRect(rect, palette().color(QPalette::Base));
        QFont font = painter->font();
        font.setBold(format.fontWeight() >= QFont::Bold);
        font.setItalic(format.fontItalic());
        painter->setFont(font);
        painter->setPen(format.foreground().style() == Qt::NoBrush ? palette().color(QPalette::Text)
                                                                   : format.foreground().color());
        painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
        painter->setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter->drawRect(rect.adjusted(1, 1, -1, -1));
        painter->restore();
    }
};

} // namespace

// Example: year 2030, 250 days and 1990 hours give "2030 г.: рабочих дней — 250, рабочих часов —
// 1990 (…)".
QString CalendarWindow::totalsText(int year, const WorkNorm& norm)
{
    return u"%1 г.: рабочих дней — %2, рабочих часов — %3 (8 ч в день, 7 ч накануне праздника)"_qs.arg(year)
        .arg(norm.days)
        .arg(norm.hours);
}

// The head is the date and the Russian weekday name. An off day adds only its kind; a working day
// adds its kind and its hours.
QString CalendarWindow::dayText(const QDate& date, const CalendarDay& day)
{
    const QString head = date.toString(u"dd.MM.yyyy"_qs) + u", "_qs + QLocale(QLocale::Russian).dayName(date.dayOfWeek());
    if (day.off())
        return head + u": нерабочий день — "_qs + dayKindText(day.kind);
    return head + u": "_qs + dayKindText(day.kind) + u", %1 ч"_qs.arg(day.hours());
}

CalendarWindow::CalendarWindow(Database& db, QWidget* parent) : QDialog(parent), m_store(db)
{
    setObjectName(u"FormCalendar"_qs);
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* yearLabel = new QLabel(kYear, this);
    m_year = new QSpinBox(this);
    m_year->setObjectName(u"SpinYear"_qs);
    m_year->setRange(kFirstYear, kLastYear);
    m_year->setAccessibleName(u"Год"_qs);
    yearLabel->setBuddy(m_year);
    auto* import = new QPushButton(kImport, this);
    import->setObjectName(u"ButtonImport"_qs);
    import->setAutoDefault(false);
    auto* exit = new QPushButton(kExit, this);
    exit->setObjectName(u"ButtonExit"_qs);
    exit->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(yearLabel);
    top->addWidget(m_year);
    top->addStretch(1);
    top->addWidget(import);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    const QStringList& names = monthNames();
    for (int m = 1; m <= 12; ++m) {
        auto* title = new QLabel(names.at(m - 1), this);
        title->setObjectName(u"LabelMonth%1"_qs.arg(m));
        title->setAlignment(Qt::AlignCenter);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        auto* cal = new MonthGrid(this);
        cal->setObjectName(u"Month%1"_qs.arg(m));
        cal->setAccessibleName(names.at(m - 1));
        title->setBuddy(cal);
        cal->setNavigationBarVisible(false);
        cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        cal->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
        cal->setFirstDayOfWeek(Qt::Monday);
        cal->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        // Saturdays and Sundays are red only when the calendar says they are off.
        cal->setWeekdayTextFormat(Qt::Saturday, QTextCharFormat());
        cal->setWeekdayTextFormat(Qt::Sunday, QTextCharFormat());
        cal->setMinimumSize(230, 160);
        // Key presses reach the grid's inner table view, so the filter is installed there; if no
        // view is found, that month has no keyboard toggling.
        if (auto* view = cal->findChild<QTableView*>())
            view->installEventFilter(this);
        // Clicks toggle the day, while selection changes only describe it, so moving with the
        // arrow keys changes nothing in the store.
        connect(cal, &QCalendarWidget::clicked, this, [this](const QDate& d) { runGuarded([this, d] { toggle(d); }); });
        connect(cal, &QCalendarWidget::selectionChanged, this, [this, cal] { describe(cal->selectedDate()); });
        m_months[m - 1] = cal;
        // Four months per row, each taking two layout rows with the title above the grid. May goes
        // to row 2, column 0; December goes to row 4, column 3.
        const int row = (m - 1) / 4 * 2;
        const int column = (m - 1) % 4;
        grid->addWidget(title, row, column);
        grid->addWidget(cal, row + 1, column);
    }

    auto* reasonLabel = new QLabel(kReason, this);
    m_reason = new ComboBox(this);
    m_reason->setObjectName(u"cb_reason"_qs);
    // The item data is the CalendarEntry value that toggle passes to the store as the reason.
    m_reason->addItem(dayKindText(DayKind::Transfer), int(CalendarEntry::Transfer));
    m_reason->addItem(dayKindText(DayKind::PlantHoliday), int(CalendarEntry::PlantHoliday));
    m_reason->setAccessibleName(kReason);
    reasonLabel->setBuddy(m_reason);
    auto* reasonRow = new QHBoxLayout;
    reasonRow->addWidget(reasonLabel);
    reasonRow->addWidget(m_reason);
    reasonRow->addStretch(1);

    m_day = new QLabel(this);
    m_day->setObjectName(u"LabelDay"_qs);
    m_totals = new QLabel(this);
    m_totals->setObjectName(u"LabelTotals"_qs);
    QFont bold = m_totals->font();
    bold.setBold(true);
    m_totals->setFont(bold);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_totals, 1);
    bottom->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid, 1);
    layout->addLayout(reasonRow);
    layout->addWidget(m_day);
    layout->addLayout(bottom);

    // Both open and showYear block this box's signals while they set it themselves, so a year they
    // set is not loaded a second time from here.
    connect(m_year, &QSpinBox::valueChanged, this, guarded([this] { showYear(m_year->value()); }));
    connect(import, &QPushButton::clicked, this, guarded([this] { chooseFile(); }));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void CalendarWindow::open(int year)
{
    {
        // The box is set without signals, so nothing loads here; activate later loads whatever
        // year the box holds.
        const QSignalBlocker block(m_year);
        m_year->setValue(std::clamp(year, kFirstYear, kLastYear));
    }
    showModal(this, parentWidget());
}

void CalendarWindow::activate()
{
    showYear(m_year->value());
}

int CalendarWindow::year() const
{
    return m_year->value();
}

void CalendarWindow::showYear(int year)
{
    // The box is updated silently only when it differs, for calls that do not come from the box
    // itself.
    if (m_year->value() != year) {
        const QSignalBlocker block(m_year);
        m_year->setValue(year);
    }
    for (int m = 1; m <= 12; ++m) {
        QCalendarWidget* cal = m_months[m - 1];
        const QDate first(year, m, 1);
        // The grid shows its month only: the neighbours' days are not this month's to toggle.
        cal->setDateRange(first, first.addMonths(1).addDays(-1));
        // The date range must be set first, because the page has to lie within it.
        cal->setCurrentPage(year, m);
    }
    reload();
}

void CalendarWindow::reload()
{
    const int y = year();
    {
        WaitCursor wait;
        m_calendar = m_store.year(y);
    }
    QTextCharFormat off;
    off.setForeground(QColor(Qt::red));
    off.setFontWeight(QFont::Bold);
    QTextCharFormat shortened;
    shortened.setFontItalic(true);
    for (int m = 1; m <= 12; ++m) {
        QCalendarWidget* cal = m_months[m - 1];
        // A null date clears every per-date format of the grid, so a day turned back to working
        // loses the red it had after the previous load.
        cal->setDateTextFormat(QDate(), QTextCharFormat());
        // The loop stops when addDays carries the date into the next month.
        for (QDate d(y, m, 1); d.month() == m; d = d.addDays(1)) {
            const CalendarDay day = m_calendar.day(d);
            if (day.off())
                cal->setDateTextFormat(d, off);
            else if (day.kind == DayKind::Shortened)
                cal->setDateTextFormat(d, shortened);
        }
    }
    // The norm covers 1 January of the year up to 1 January of the next.
    m_totals->setText(totalsText(y, m_calendar.norm(QDate(y, 1, 1), QDate(y + 1, 1, 1))));
    // The remembered day is described again with the fresh data; if it lies in another year,
    // describe clears the label.
    describe(m_day->property("date").toDate());
}

void CalendarWindow::describe(const QDate& date)
{
    // This check also covers a remembered day from before a year change.
    if (!date.isValid() || date.year() != year()) {
        m_day->clear();
        return;
    }
    m_day->setProperty("date", date);
    m_day->setText(dayText(date, m_calendar.day(date)));
}

void CalendarWindow::toggle(const QDate& date)
{
    if (!date.isValid())
        return;
    // The new state is the opposite of what m_calendar held at the last reload. The chosen reason
    // is passed in both directions.
    const bool off = !m_calendar.isDayOff(date);
    m_store.setDay(date, off, CalendarEntry(m_reason->currentData().toInt()));
    // The day is remembered before reload, so that the description afterwards shows its new state.
    m_day->setProperty("date", date);
    reload();
}

bool CalendarWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Space, Return and Enter toggle the owning grid's selected day, and the event is consumed
        // so the grid does not act on it as well. Other keys and events pass on.
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (QCalendarWidget* cal : m_months) {
                if (cal->isAncestorOf(static_cast<QWidget*>(watched))) {
                    const QDate d = cal->selectedDate();
                    runGuarded([this, d] { toggle(d); });
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CalendarWindow::chooseFile()
{
    // An empty path means the file dialog was cancelled.
    const QString path = QFileDialog::getOpenFileName(this, kCaption, QString(), kFileFilter);
    if (!path.isEmpty())
        importFrom(path);
}

bool CalendarWindow::importFrom(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        msg::error(kUnreadable.arg(path), kCaption);
        return false;
    }
    CalendarStore::ImportResult r;
    {
        WaitCursor wait;
        r = m_store.importFile(f.readAll());
    }
    // Any refused line ends the import with an error and the year shown is left as it was. At most
    // 20 lines are listed: 25 refused lines show 20 plus "… и ещё 5".
    if (!r.refused.isEmpty()) {
        QStringList shown = r.refused.mid(0, kRefusedShown);
        if (r.refused.size() > kRefusedShown)
            shown << u"… и ещё %1"_qs.arg(r.refused.size() - kRefusedShown);
        msg::error(kRefused.arg(shown.join(u'\n')), kCaption);
        return false;
    }
    // Switching to the imported year reloads it from the store before the summary is shown.
    showYear(r.year);
    msg::information(r.doneText(), kCaption);
    return true;
}

} // namespace tabel
