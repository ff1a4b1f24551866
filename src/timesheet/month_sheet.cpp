/*
 * Holds helpers shared by the month sheets: month names and labels, the SQL fragments for the 31
 * day columns, per-day column flags, the look of hours cells, year lists, and turning field values
 * into text through Decimal. All of them are free functions. Only timesheetYears and
 * pieceworkYears touch the database, reading the distinct years of the hours timesheet rows.
 */
#include "timesheet/month_sheet.h"

#include "core/decimal.h"
#include "spreadsheet/xlsx_book.h"

#include <algorithm>

namespace tabel {

const QStringList& monthNames()
{
    static const QStringList names = {u"Январь"_qs, u"Февраль"_qs, u"Март"_qs,     u"Апрель"_qs,
                                      u"Май"_qs,    u"Июнь"_qs,    u"Июль"_qs,     u"Август"_qs,
                                      u"Сентябрь"_qs, u"Октябрь"_qs, u"Ноябрь"_qs, u"Декабрь"_qs};
    return names;
}

QString monthTitle(int year, int month)
{
    // QStringList::value gives an empty string for an index out of range, so monthTitle(2026, 13)
    // yields " 2026" instead of failing.
    return monthNames().value(month - 1) + u' ' + QString::number(year);
}

QString monthNumber(int year, int month)
{
    // The month is zero-padded to two digits: monthNumber(2026, 3) gives "03.2026".
    return u"%1.%2"_qs.arg(month, 2, 10, QLatin1Char('0')).arg(year);
}

QString perDay(const QString& pattern)
{
    QStringList terms;
    for (int d = 1; d <= 31; ++d)
        terms << pattern.arg(d);
    return terms.join(u", "_qs);
}

QString daySums()
{
    return perDay(u"sum(h. d%1) as d%1"_qs);
}

QList<DayColumn> dayColumns(int year, int month, const WorkCalendar& calendar)
{
    const QDate first(year, month, 1);
    // For an invalid month days is 0, so all 31 columns come out as not in the month.
    const int days = first.isValid() ? first.daysInMonth() : 0;
    QList<DayColumn> columns;
    for (int d = 1; d <= 31; ++d) {
        DayColumn c;
        c.day = d;
        c.inMonth = d <= days;
        // The && stops before building a date past the month's end, so QDate(2026, 2, 30) is never
        // asked about.
        c.dayOff = c.inMonth && calendar.isDayOff(QDate(year, month, d));
        columns << c;
    }
    return columns;
}

QString monthNormText(const WorkNorm& norm)
{
    return u"Норма: %1 дн., %2 ч."_qs.arg(norm.days).arg(norm.hours);
}

HoursCellLook hoursCellLook(const QVariant& value, bool columnRed, bool columnReadOnly)
{
    const int hours = value.isNull() ? 0 : value.toInt();
    HoursCellLook look;
    // Traced: 0 in a red column keeps the column's font, and 0 in a read-only column becomes
    // invisible; 8 is bold; 12 is bold on pale green; 1 to 7 keep every default.
    if (hours == 0) {
        if (!columnRed)
            look.font = HoursCellLook::Font::Silver;
        if (columnReadOnly)
            look.font = HoursCellLook::Font::WindowBackground;
    } else if (hours == 8) {
        look.bold = true;
        if (!columnRed)
            look.font = HoursCellLook::Font::WindowText;
    } else if (hours > 8) {
        look.bold = true;
        look.paleGreen = true;
    }
    return look;
}

QList<int> hoursTimesheetYears(const QDate& today)
{
    QList<int> years;
    // Runs from 2007 to one year after today's year, e.g. 2007 to 2027 when today is in 2026.
    for (int y = 2007; y <= today.year() + 1; ++y)
        years << y;
    return years;
}

QString yearListSql()
{
    return u"select distinct ht.year from accounts_dep.h_tabel ht order by year"_qs;
}

QList<int> timesheetYears(Database& db, const QList<int>& alsoOffered)
{
    QList<int> years = alsoOffered;
    Rows q = db.exec(yearListSql());
    while (q.next()) {
        // Null years from the query are skipped rather than read as 0.
        if (!q.value(0).isNull())
            years << q.value(0).toInt();
    }
    // std::unique removes only adjacent duplicates, so the list is sorted first; {2026, 2026}
    // offered plus 2025 from the table gives {2025, 2026}.
    std::sort(years.begin(), years.end());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    return years;
}

QList<int> pieceworkYears(Database& db, const QDate& today, const QDate& workDate)
{
    return timesheetYears(db, {today.year(), workDate.year()});
}

QString fieldText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Floating values go through Decimal::fromDouble, so the written digits come from Decimal
        // rather than from QVariant's own double formatting.
        return Decimal::fromDouble(value.toDouble()).toString();
    default:
        return value.toString();
    }
}

Decimal exactValue(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return Decimal::fromDouble(value.toDouble());
    // Text that Decimal::parse cannot read becomes a zero Decimal instead of an error.
    return Decimal::parse(value.toString()).value_or(Decimal());
}

QString sheetNumber(const Decimal& value)
{
    return value.toString();
}

QString sheetNumber(const QVariant& value)
{
    if (value.isNull())
        return {};
    return sheetNumber(exactValue(value));
}

} // namespace tabel
