#pragma once

#include "core/work_calendar.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

namespace tabel {

// The years a calendar may be for; anything else is a typo or not a
// calendar.
inline constexpr int kFirstCalendarYear = 1990;
inline constexpr int kLastCalendarYear = 2100;

// One day of a production-calendar file:
// <calendar year="2026"><days><day d="11.04" t="1" h="6"/>...</days></calendar>
// d is MM.DD of the file's year; t 1 a day off, 2 a shortened working day,
// 3 a working day; h (a holiday's number) marks a public holiday.
struct CalendarFileDay {
    QDate date;
    int type = 0;
    bool holiday = false;
    int line = 0;
};

// A production-calendar file as read: its year and days, and every line
// that cannot be taken, named by its number and text with the reason.
struct CalendarFile {
    int year = 0;
    QList<CalendarFileDay> days;
    QStringList refused;
    bool acceptable() const { return year > 0 && refused.isEmpty(); }
};

CalendarFile parseCalendarFile(const QByteArray& xml);

// The entries a file stands for: its days off that the Labour Code or the
// weekend do not make so already, its working weekends and holidays, its
// shortened days.
QMap<QDate, CalendarEntry> calendarFileEntries(const CalendarFile& file);

} // namespace tabel
