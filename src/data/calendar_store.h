#pragma once

#include "core/calendar_file.h"
#include "core/work_calendar.h"
#include "data/database.h"

#include <QDate>
#include <QStringList>

namespace tabel {

// The plant's calendar in the database (accounts_dep.work_calendar). Each
// read is one statement that a window runs once for the month or year it
// shows; what a day is, the WorkCalendar it returns answers.
class CalendarStore {
public:
    explicit CalendarStore(Database& db) : m_db(db) {}

    // The entries from `first` to `last` and of the day after, so the eve of
    // a holiday is known on the last day too.
    WorkCalendar read(const QDate& first, const QDate& last);
    WorkCalendar month(int year, int month);
    WorkCalendar year(int year);
    // One date: the register's and the maintenance register's "Выходной".
    bool isDayOff(const QDate& date);

    // Makes a date a day off or a working day. A day off that the rule does
    // not give is entered with `reason` (a transfer or a plant holiday); a
    // date the rule already makes what is wanted loses its entry.
    void setDay(const QDate& date, bool off, CalendarEntry reason);

    struct ImportResult {
        int year = 0;
        int entries = 0;      // dates entered for the year
        QStringList refused;  // non-empty: nothing was changed
        // "Календарь 2026 г. загружен: отмеченных дней — 17.": what a
        // taken file did, in the window and in tabel-batch alike.
        QString doneText() const;
    };
    // Takes a year from a production-calendar file, whole or not at all:
    // a file with a refused line changes nothing, so a year never ends up
    // with half its transfers. The year's transfers, working and shortened
    // days and holidays are replaced by the file's; the plant's own
    // holidays stay.
    ImportResult importFile(const QByteArray& xml);

private:
    Database& m_db;
};

// The days off of a year, one a line: "04.11.2026 праздник".
QStringList daysOffLines(const WorkCalendar& calendar, int year);

} // namespace tabel
