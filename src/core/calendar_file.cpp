/*
 * Reads a production-calendar XML file into its year and days, then turns those days into entries
 * that differ from the default rule. parseCalendarFile walks the XML tokens and takes the year
 * from the calendar element and the days inside it. For each day it cannot take, it records a
 * refusal with the line's number and text and goes on. calendarFileEntries compares each accepted
 * day with WorkCalendar::ruleOf and keeps only what the rule would get wrong.
 */
#include "core/calendar_file.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace tabel {


CalendarFile parseCalendarFile(const QByteArray& xml)
{
    CalendarFile file;
    // The raw lines are kept only to quote an offending line; reader line numbers are 1-based,
    // hence n - 1, and out-of-range numbers give an empty text.
    const QList<QByteArray> lines = xml.split('\n');
    const auto lineText = [&](qint64 n) {
        return n >= 1 && n <= lines.size() ? QString::fromUtf8(lines[n - 1]).trimmed() : QString();
    };
    const auto refuse = [&](qint64 line, const QString& reason) {
        const QString text = lineText(line);
        file.refused << (text.isEmpty() ? u"строка %1: %2"_qs.arg(line).arg(reason)
                                        : u"строка %1: %2 — %3"_qs.arg(line).arg(text, reason));
    };

    static const QRegularExpression monthDay(u"^(\\d{2})\\.(\\d{2})$"_qs);
    QSet<QDate> seen;
    bool inCalendar = false;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType token = r.readNext();
        if (token == QXmlStreamReader::EndElement && r.name() == u"calendar")
            inCalendar = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (r.name() == u"calendar") {
            bool ok = false;
            const int year = r.attributes().value(QLatin1StringView("year")).toInt(&ok);
            // A missing or out-of-range year ends parsing at once, because no day could be dated
            // without it.
            if (!ok || year < kFirstCalendarYear || year > kLastCalendarYear) {
                refuse(r.lineNumber(), u"год календаря не указан или неверен"_qs);
                return file;
            }
            file.year = year;
            inCalendar = true;
            continue;
        }
        if (r.name() != u"day" || !inCalendar)
            continue;
        const qint64 line = r.lineNumber();
        const QXmlStreamAttributes a = r.attributes();
        const QRegularExpressionMatch m = monthDay.match(a.value(QLatin1StringView("d")));
        CalendarFileDay day;
        day.line = int(line);
        if (!m.hasMatch()) {
            refuse(line, u"дата d не в виде ММ.ДД"_qs);
            continue;
        }
        // For example, d="02.30" matches the pattern but makes an invalid QDate and is refused;
        // d="2.3" fails the pattern itself.
        day.date = QDate(file.year, m.captured(1).toInt(), m.captured(2).toInt());
        if (!day.date.isValid()) {
            refuse(line, u"такой даты в %1 году нет"_qs.arg(file.year));
            continue;
        }
        bool ok = false;
        day.type = a.value(QLatin1StringView("t")).toInt(&ok);
        if (!ok || day.type < 1 || day.type > 3) {
            refuse(line, u"тип дня t должен быть 1, 2 или 3"_qs);
            continue;
        }
        // The duplicate check runs only after the day is valid, so the first valid entry for a
        // date wins, even if a later one has a different type.
        if (seen.contains(day.date)) {
            refuse(line, u"дата указана второй раз"_qs);
            continue;
        }
        seen.insert(day.date);
        day.holiday = !a.value(QLatin1StringView("h")).isEmpty();
        file.days << day;
    }
    if (r.hasError()) {
        refuse(r.lineNumber(), u"файл не читается как XML: %1"_qs.arg(r.errorString()));
    } else if (file.year == 0) {
        file.refused << u"в файле нет элемента calendar с годом"_qs;
    }
    return file;
}

QMap<QDate, CalendarEntry> calendarFileEntries(const CalendarFile& file)
{
    QMap<QDate, CalendarEntry> entries;
    for (const CalendarFileDay& day : file.days) {
        const DayKind rule = WorkCalendar::ruleOf(day.date);
        const bool offByRule = rule != DayKind::Working;
        switch (day.type) {
        case 1:
            // For a day off (t=1), a public holiday is recorded unless the rule already says
            // Holiday. An ordinary day off on a rule's working day becomes a Transfer. One the
            // rule already makes off adds nothing.
            if (day.holiday && rule != DayKind::Holiday)
                entries.insert(day.date, CalendarEntry::Holiday);
            else if (!offByRule)
                entries.insert(day.date, CalendarEntry::Transfer);
            break;
        case 2: entries.insert(day.date, CalendarEntry::Shortened); break;
        case 3:
            // A working day (t=3) matters only where the rule makes the date off, as with a
            // working weekend.
            if (offByRule)
                entries.insert(day.date, CalendarEntry::Working);
            break;
        }
    }
    return entries;
}

} // namespace tabel
