/*
 * Loads the plant's calendar entries for a range into a WorkCalendar, edits one date against the
 * rule, and replaces a year from a parsed file in one locked transaction. It also lists a
 * calendar's days off.
 */
#include "data/calendar_store.h"

namespace tabel {

WorkCalendar CalendarStore::read(const QDate& first, const QDate& last)
{
    // The bound passed is last plus one day, so day() can see an entry for the day after the
    // range.
    Rows rows = m_db.exec(u"select d_date, i_kind from accounts_dep.work_calendar "
                          "where d_date >= :first and d_date <= :last"_qs,
                          {{u"first"_qs, first}, {u"last"_qs, last.addDays(1)}});
    QMap<QDate, CalendarEntry> entries;
    while (rows.next()) {
        const int kind = rows.value(1).toInt();
        // Rows with an unknown kind are skipped, and the rule decides those dates.
        if (isCalendarEntry(kind))
            entries.insert(rows.value(0).toDate(), CalendarEntry(kind));
    }
    return WorkCalendar(std::move(entries));
}

WorkCalendar CalendarStore::month(int year, int month)
{
    const QDate first(year, month, 1);
    return read(first, first.addMonths(1).addDays(-1));
}

WorkCalendar CalendarStore::year(int year)
{
    return read(QDate(year, 1, 1), QDate(year, 12, 31));
}

bool CalendarStore::isDayOff(const QDate& date)
{
    // The one-date read also fetches the next day, which the eve shortening needs.
    return read(date, date).isDayOff(date);
}

void CalendarStore::setDay(const QDate& date, bool off, CalendarEntry reason)
{
    // Weekends and Labour Code holidays are off by rule. Wanting what the rule already gives
    // deletes the entry; making a Saturday off removes any Working entry.
    const bool offByRule = WorkCalendar::ruleOf(date) != DayKind::Working;
    if (off == offByRule) {
        m_db.exec(u"delete from accounts_dep.work_calendar where d_date = :d"_qs, {{u"d"_qs, date}});
        return;
    }
    // A working day against the rule is stored as Working; `reason` is used only for days off.
    const CalendarEntry entry = off ? reason : CalendarEntry::Working;
    m_db.exec(u"insert into accounts_dep.work_calendar (d_date, i_kind) values (:d, :kind) "
              "on conflict (d_date) do update set i_kind = excluded.i_kind"_qs,
              {{u"d"_qs, date}, {u"kind"_qs, int(entry)}});
}

QString CalendarStore::ImportResult::doneText() const
{
    return u"Календарь %1 г. загружен: отмеченных дней — %2."_qs.arg(year).arg(entries);
}

CalendarStore::ImportResult CalendarStore::importFile(const QByteArray& xml)
{
    const CalendarFile file = parseCalendarFile(xml);
    ImportResult result;
    result.year = file.year;
    if (!file.acceptable()) {
        result.refused = file.refused;
        return result;
    }
    const QMap<QDate, CalendarEntry> entries = calendarFileEntries(file);
    Transaction t = m_db.transaction();
    // Two imports at once would each delete the year and then meet the
    // other's rows; one waits for the other instead.
    m_db.exec(u"lock table accounts_dep.work_calendar in share row exclusive mode"_qs);
    m_db.exec(u"delete from accounts_dep.work_calendar where d_date >= :first and d_date <= :last "
              "and i_kind <> :plant"_qs,
              {{u"first"_qs, QDate(file.year, 1, 1)},
               {u"last"_qs, QDate(file.year, 12, 31)},
               {u"plant"_qs, int(CalendarEntry::PlantHoliday)}});
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        // The plant's own holiday on that date stays.
        Rows r = m_db.exec(u"insert into accounts_dep.work_calendar (d_date, i_kind) values (:d, :kind) "
                           "on conflict (d_date) do nothing"_qs,
                           {{u"d"_qs, it.key()}, {u"kind"_qs, int(it.value())}});
        // A date kept by a plant holiday inserts nothing and so is not counted.
        result.entries += r.numRowsAffected() > 0 ? 1 : 0;
    }
    // Any exception before this point lets the Transaction destructor roll back, so a failed
    // insert leaves the old year as it was.
    t.commit();
    return result;
}

QStringList daysOffLines(const WorkCalendar& calendar, int year)
{
    QStringList lines;
    // Stops when addDays crosses into the next year, covering 365 or 366 dates.
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
        const CalendarDay day = calendar.day(d);
        if (day.off())
            lines << d.toString(u"dd.MM.yyyy"_qs) + u' ' + dayKindText(day.kind);
    }
    return lines;
}

} // namespace tabel
