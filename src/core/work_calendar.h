#pragma once

#include <QDate>
#include <QMap>
#include <QString>

namespace tabel {

// What the office has entered for one date in the plant's calendar. The
// numbers are stored in accounts_dep.work_calendar.i_kind.
enum class CalendarEntry : int {
    Holiday = 1,      // a public holiday beyond the Labour Code's (a region's own)
    Transfer = 2,     // a weekday made a day off by a transfer
    PlantHoliday = 3, // the plant's own holiday
    Working = 4,      // a working day, e.g. a Saturday made one by a transfer
    Shortened = 5,    // a working day one hour shorter
};
bool isCalendarEntry(int kind);

// What a day is, and so why it is off when it is.
enum class DayKind {
    Working,
    Shortened,    // working, 7 hours: the eve of a public holiday, or entered so
    Weekend,      // Saturday or Sunday
    Holiday,      // a public holiday
    Transfer,     // a weekday made a day off
    PlantHoliday, // the plant's own holiday
};

inline constexpr int kWorkingDayHours = 8;

struct CalendarDay {
    DayKind kind = DayKind::Working;
    bool off() const { return kind != DayKind::Working && kind != DayKind::Shortened; }
    // Hours of the working-time norm: 8, 7 on a shortened day, 0 off.
    int hours() const;
};

// Why a day is off, as the office reads it ("выходной", "праздник",
// "перенос", "праздник предприятия"); the working kinds read "рабочий день"
// and "сокращённый рабочий день".
QString dayKindText(DayKind kind);

// The public holidays of the Labour Code: 1-8 January, 23 February,
// 8 March, 1 and 9 May, 12 June, 4 November, in every year.
bool isLabourCodeHoliday(const QDate& date);

// The working-time norm of a period: working days and hours.
struct WorkNorm {
    int days = 0;
    int hours = 0;
    friend bool operator==(const WorkNorm&, const WorkNorm&) = default;
};

// The plant's calendar over the dates its entries were read for. An entry
// decides its date; a date without one is off on a Labour Code holiday, a
// Saturday or a Sunday, and working otherwise. So with no entries every day
// but the Labour Code holidays is what it always was: Saturdays and
// Sundays off. A working day right before a public holiday is one hour
// shorter, as the Labour Code wants.
//
// Everything that asks whether a day is off asks day() of a calendar read
// once for the month or the year it shows.
class WorkCalendar {
public:
    WorkCalendar() = default;
    explicit WorkCalendar(QMap<QDate, CalendarEntry> entries) : m_entries(std::move(entries)) {}

    CalendarDay day(const QDate& date) const;
    bool isDayOff(const QDate& date) const { return day(date).off(); }
    // Days and hours of [from, to), `to` excluded.
    WorkNorm norm(const QDate& from, const QDate& to) const;

    const QMap<QDate, CalendarEntry>& entries() const { return m_entries; }

    // What the day is without the office's entries.
    static DayKind ruleOf(const QDate& date);

private:
    // Off-or-working without the eve shortening: day() looks at the next
    // day through this.
    DayKind kindOf(const QDate& date) const;

    QMap<QDate, CalendarEntry> m_entries;
};

} // namespace tabel
