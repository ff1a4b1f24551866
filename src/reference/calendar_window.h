#pragma once

#include "core/work_calendar.h"
#include "data/calendar_store.h"
#include "widgets/modal.h"

#include <QDialog>

#include <array>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QSpinBox;

namespace tabel {

// "Производственный календарь": a year at a glance, days off in red. A
// click (or Space or Enter on the chosen day) turns a day between working
// and off; a day made off is entered as the reason list says. The year's
// norm is shown below, and a year can be taken from a production-calendar
// file.
class CalendarWindow : public QDialog, public Activatable {
    Q_OBJECT
public:
    CalendarWindow(Database& db, QWidget* parent);

    // Shows `year`, modal.
    void open(int year);
    void activate() override;

    void showYear(int year);
    int year() const;
    // Turns the day between working and off.
    void toggle(const QDate& date);
    // Takes a year from the file; false when it was refused (the operator
    // has been told which lines).
    bool importFrom(const QString& path);

    QCalendarWidget* monthGrid(int month) const { return m_months.at(month - 1); }
    const WorkCalendar& calendar() const { return m_calendar; }
    static QString totalsText(int year, const WorkNorm& norm);
    static QString dayText(const QDate& date, const CalendarDay& day);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();
    void describe(const QDate& date);
    void chooseFile();

    CalendarStore m_store;
    WorkCalendar m_calendar;
    QSpinBox* m_year;
    QComboBox* m_reason;
    QLabel* m_day;
    QLabel* m_totals;
    std::array<QCalendarWidget*, 12> m_months{};
};

} // namespace tabel
