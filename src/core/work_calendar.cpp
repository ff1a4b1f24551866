/*
 * Decides what each date is (working, shortened, or off and why) from the office's entries or,
 * without one, the fixed holiday and weekend rule. day() adds the eve shortening on top of
 * kindOf(), and norm() sums day() over a period.
 */
#include "core/work_calendar.h"

namespace tabel {

bool isCalendarEntry(int kind)
{
    // Only stored kinds 1 to 5 are entries; any other number read is not one.
    return kind >= int(CalendarEntry::Holiday) && kind <= int(CalendarEntry::Shortened);
}

int CalendarDay::hours() const
{
    switch (kind) {
    case DayKind::Working: return kWorkingDayHours;
    case DayKind::Shortened: return kWorkingDayHours - 1;
    default: return 0;
    }
}

QString dayKindText(DayKind kind)
{
    switch (kind) {
    case DayKind::Working: return u"рабочий день"_qs;
    case DayKind::Shortened: return u"сокращённый рабочий день"_qs;
    case DayKind::Weekend: return u"выходной"_qs;
    case DayKind::Holiday: return u"праздник"_qs;
    case DayKind::Transfer: return u"перенос"_qs;
    case DayKind::PlantHoliday: return u"праздник предприятия"_qs;
    }
    return {};
}

bool isLabourCodeHoliday(const QDate& date)
{
    const int m = date.month();
    const int d = date.day();
    return (m == 1 && d <= 8) || (m == 2 && d == 23) || (m == 3 && d == 8) || (m == 5 && (d == 1 || d == 9))
           || (m == 6 && d == 12) || (m == 11 && d == 4);
}

DayKind WorkCalendar::ruleOf(const QDate& date)
{
    if (isLabourCodeHoliday(date))
        return DayKind::Holiday;
    // Qt numbers Saturday 6 and Sunday 7, so both are caught.
    if (date.dayOfWeek() >= Qt::Saturday)
        return DayKind::Weekend;
    return DayKind::Working;
}

DayKind WorkCalendar::kindOf(const QDate& date) const
{
    const auto it = m_entries.constFind(date);
    if (it == m_entries.cend())
        return ruleOf(date);
    switch (*it) {
    case CalendarEntry::Holiday: return DayKind::Holiday;
    case CalendarEntry::Transfer: return DayKind::Transfer;
    case CalendarEntry::PlantHoliday: return DayKind::PlantHoliday;
    case CalendarEntry::Working: return DayKind::Working;
    case CalendarEntry::Shortened: return DayKind::Shortened;
    }
    // Reached only for a value outside the named entries; the rule decides then.
    return ruleOf(date);
}

CalendarDay WorkCalendar::day(const QDate& date) const
{
    DayKind kind = kindOf(date);
    // Only a holiday on the next day shortens, not a weekend, transfer or plant holiday. With no
    // entries, 22 February on a weekday becomes 7 hours. An entered Shortened day stays shortened
    // without this check.
    if (kind == DayKind::Working && kindOf(date.addDays(1)) == DayKind::Holiday)
        kind = DayKind::Shortened;
    return {kind};
}

WorkNorm WorkCalendar::norm(const QDate& from, const QDate& to) const
{
    WorkNorm n;
    // Half-open: from the 1st to the 8th counts seven dates; when from equals to, or comes after
    // it, the norm is zero.
    for (QDate d = from; d < to; d = d.addDays(1)) {
        const CalendarDay day = this->day(d);
        if (!day.off()) {
            ++n.days;
            n.hours += day.hours();
        }
    }
    return n;
}

} // namespace tabel
