/*
 * Checks the work calendar: how a date's kind and hours follow from weekends, fixed holidays,
 * their eves and the entries that override them, the day and hour norm over a date range, and
 * reading a yearly XML calendar file into entries. WorkCalendar is built from a map of date to
 * CalendarEntry, and day, isDayOff and norm all read that one map. parseCalendarFile collects
 * refusal messages, and a file is only used when it is acceptable.
 */
#include "core/calendar_file.h"
#include "core/work_calendar.h"

#include <QFile>
#include <QTest>

using namespace tabel;

Q_DECLARE_METATYPE(tabel::DayKind)
Q_DECLARE_METATYPE(tabel::CalendarEntry)

namespace {

using Entries = QMap<QDate, CalendarEntry>;

QDate d(int year, int month, int day)
{
    return QDate(year, month, day);
}

} // namespace

class TestWorkCalendar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rule_data();
    void rule();
    void emptyCalendarKeepsWeekendsAsBefore();
    void norm_data();
    void norm();
    void fileOfAYear();
    void brokenFileNamesItsLines_data();
    void brokenFileNamesItsLines();
};

// What a day is, with the entries that decide it.
void TestWorkCalendar::rule_data()
{
    // With no entries, Saturday and Sunday are off and fixed holidays are off on any weekday. The
    // calendar day right before a holiday has 7 hours, even when the holiday falls on a weekend.
    // An eve is only the calendar day before, so the Friday before a Monday holiday keeps 8 hours.
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<DayKind>("kind");
    QTest::addColumn<int>("hours");
    const Entries none;
    QTest::newRow("weekday") << none << d(2026, 11, 5) << DayKind::Working << 8;
    QTest::newRow("Saturday") << none << d(2026, 11, 7) << DayKind::Weekend << 0;
    QTest::newRow("Sunday") << none << d(2026, 11, 8) << DayKind::Weekend << 0;
    QTest::newRow("holiday on a Wednesday") << none << d(2026, 11, 4) << DayKind::Holiday << 0;
    QTest::newRow("holiday on a Sunday") << none << d(2026, 3, 8) << DayKind::Holiday << 0;
    QTest::newRow("8 January, any year") << none << d(2031, 1, 8) << DayKind::Holiday << 0;
    QTest::newRow("9 January is not") << none << d(2031, 1, 9) << DayKind::Working << 8;
    QTest::newRow("eve of a holiday") << none << d(2026, 11, 3) << DayKind::Shortened << 7;
    QTest::newRow("eve of a holiday on a Saturday") << none << d(2026, 5, 8) << DayKind::Shortened << 7;
    QTest::newRow("31 December before 1 January") << none << d(2026, 12, 31) << DayKind::Shortened << 7;
    QTest::newRow("Friday before a Monday holiday") << none << d(2026, 2, 20) << DayKind::Working << 8;
    // Entries come before the default rules: Transfer and PlantHoliday make a day off, Working
    // makes a weekend or holiday a working day, and Shortened gives 7 hours even on a Saturday.
    QTest::newRow("weekday made a day off")
        << Entries{{d(2026, 12, 31), CalendarEntry::Transfer}} << d(2026, 12, 31) << DayKind::Transfer << 0;
    QTest::newRow("Saturday made a working day")
        << Entries{{d(2026, 11, 28), CalendarEntry::Working}} << d(2026, 11, 28) << DayKind::Working << 8;
    QTest::newRow("plant holiday")
        << Entries{{d(2026, 11, 27), CalendarEntry::PlantHoliday}} << d(2026, 11, 27) << DayKind::PlantHoliday << 0;
    QTest::newRow("shortened Saturday")
        << Entries{{d(2021, 2, 20), CalendarEntry::Shortened}} << d(2021, 2, 20) << DayKind::Shortened << 7;
    QTest::newRow("a holiday the office made working")
        << Entries{{d(2012, 1, 8), CalendarEntry::Working}} << d(2012, 1, 8) << DayKind::Working << 8;
    QTest::newRow("a working day before a holiday is shortened")
        << Entries{{d(2012, 1, 6), CalendarEntry::Working}} << d(2012, 1, 6) << DayKind::Shortened << 7;
    // Only a holiday shortens its eve, whether fixed or entered. A Transfer, a PlantHoliday or a
    // holiday made Working leaves the day before at 8 hours.
    QTest::newRow("eve of an entered holiday")
        << Entries{{d(2026, 9, 23), CalendarEntry::Holiday}} << d(2026, 9, 22) << DayKind::Shortened << 7;
    QTest::newRow("eve of a transfer is a full day")
        << Entries{{d(2026, 12, 31), CalendarEntry::Transfer}} << d(2026, 12, 30) << DayKind::Working << 8;
    QTest::newRow("eve of a plant holiday is a full day")
        << Entries{{d(2026, 11, 27), CalendarEntry::PlantHoliday}} << d(2026, 11, 26) << DayKind::Working << 8;
    QTest::newRow("eve of a holiday made working is a full day")
        << Entries{{d(2026, 11, 4), CalendarEntry::Working}} << d(2026, 11, 3) << DayKind::Working << 8;
}

void TestWorkCalendar::rule()
{
    QFETCH(Entries, entries);
    QFETCH(QDate, date);
    QFETCH(DayKind, kind);
    QFETCH(int, hours);
    const WorkCalendar calendar(entries);
    const CalendarDay day = calendar.day(date);
    QCOMPARE(day.kind, kind);
    QCOMPARE(day.hours(), hours);
    // A day is off exactly when it has zero hours.
    QCOMPARE(calendar.isDayOff(date), hours == 0);
}

// Without entries every day but the Labour Code holidays is what it was
// before the calendar: Saturdays and Sundays off, the rest working.
void TestWorkCalendar::emptyCalendarKeepsWeekendsAsBefore()
{
    // Walks every day of 2026 and counts the fixed holidays, which must number 14.
    const WorkCalendar empty;
    int holidays = 0;
    for (QDate day = d(2026, 1, 1); day.year() == 2026; day = day.addDays(1)) {
        if (isLabourCodeHoliday(day)) {
            ++holidays;
            QVERIFY(empty.isDayOff(day));
            continue;
        }
        QCOMPARE(empty.isDayOff(day), day.dayOfWeek() >= 6);
    }
    QCOMPARE(holidays, 14);
}

void TestWorkCalendar::norm_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("hours");
    // The range includes from and excludes to, so the first of the next month ends a month.
    // November 2026 is 20 × 8 − 1 = 159, with one shortened eve. February is 19 × 8 = 152, with
    // none.
    QTest::newRow("November 2026") << Entries{} << d(2026, 11, 1) << d(2026, 12, 1) << 20 << 159;
    // From the plain November, the working Saturday adds a day and the transfer and plant holiday
    // remove two: 19 days and 159 + 8 − 16 = 151 hours.
    QTest::newRow("November 2026, a transfer and a plant holiday")
        << Entries{{d(2026, 11, 28), CalendarEntry::Working},
                   {d(2026, 11, 27), CalendarEntry::Transfer},
                   {d(2026, 11, 30), CalendarEntry::PlantHoliday}}
        << d(2026, 11, 1) << d(2026, 12, 1) << 19 << 151;
    QTest::newRow("February 2026") << Entries{} << d(2026, 2, 1) << d(2026, 3, 1) << 19 << 152;
}

void TestWorkCalendar::norm()
{
    QFETCH(Entries, entries);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, days);
    QFETCH(int, hours);
    QCOMPARE(WorkCalendar(entries).norm(from, to), (WorkNorm{days, hours}));
}

// The 2026 file: its year comes out at the decree's 247 days and 1972
// hours; its holidays need no entry, its transfers and shortened days do.
void TestWorkCalendar::fileOfAYear()
{
    // QFINDTESTDATA finds the data file relative to the test source.
    QFile f(QFINDTESTDATA("../data/calendar_2026.xml"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const CalendarFile file = parseCalendarFile(f.readAll());
    QVERIFY2(file.acceptable(), qPrintable(file.refused.join(u'\n')));
    QCOMPARE(file.year, 2026);
    // The file lists 22 days, but only 8 become entries, because days the calendar already treats
    // the same way produce none.
    QCOMPARE(file.days.size(), 22);
    const Entries entries = calendarFileEntries(file);
    const Entries expected = {
        {d(2026, 1, 9), CalendarEntry::Transfer},   {d(2026, 3, 9), CalendarEntry::Transfer},
        {d(2026, 4, 30), CalendarEntry::Shortened}, {d(2026, 5, 8), CalendarEntry::Shortened},
        {d(2026, 5, 11), CalendarEntry::Transfer},  {d(2026, 6, 11), CalendarEntry::Shortened},
        {d(2026, 11, 3), CalendarEntry::Shortened}, {d(2026, 12, 31), CalendarEntry::Transfer},
    };
    QCOMPARE(entries, expected);
    // 247 × 8 = 1976, less one hour for each of the four Shortened entries, gives 1972.
    QCOMPARE(WorkCalendar(entries).norm(d(2026, 1, 1), d(2027, 1, 1)), (WorkNorm{247, 1972}));
}

void TestWorkCalendar::brokenFileNamesItsLines_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("refused");
    const QByteArray head = "<calendar year=\"2026\"><days>\n";
    const QByteArray tail = "</days></calendar>\n";
    QTest::newRow("no such date") << head + "<day d=\"02.30\" t=\"1\"/>\n" + tail
                                  << QStringList{u"строка 2: <day d=\"02.30\" t=\"1\"/> — такой даты в 2026 году нет"_qs};
    QTest::newRow("day type 4") << head + "<day d=\"11.04\" t=\"1\"/>\n<day d=\"11.05\" t=\"4\"/>\n" + tail
                                << QStringList{u"строка 3: <day d=\"11.05\" t=\"4\"/> — тип дня t должен быть 1, 2 или 3"_qs};
    QTest::newRow("date twice") << head + "<day d=\"11.04\" t=\"1\"/>\n<day d=\"11.04\" t=\"3\"/>\n" + tail
                                << QStringList{u"строка 3: <day d=\"11.04\" t=\"3\"/> — дата указана второй раз"_qs};
    QTest::newRow("month without its zero") << head + "<day d=\"04.11\" t=\"1\"/><day d=\"4.11\" t=\"1\"/>\n" + tail
                               << QStringList{u"строка 2: <day d=\"04.11\" t=\"1\"/><day d=\"4.11\" t=\"1\"/> — дата d не в виде ММ.ДД"_qs};
    QTest::newRow("no year") << QByteArray("<calendar><days/></calendar>")
                             << QStringList{u"строка 1: <calendar><days/></calendar> — год календаря не указан или неверен"_qs};
    // An empty expected list marks the truncated file, which is checked separately below.
    QTest::newRow("cut short") << head + "<day d=\"11.04\" t=\"1\"/>\n<day d=\"11.05\"" << QStringList();
    QTest::newRow("not a calendar") << QByteArray("<html/>") << QStringList{u"в файле нет элемента calendar с годом"_qs};
}

void TestWorkCalendar::brokenFileNamesItsLines()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, refused);
    const CalendarFile file = parseCalendarFile(xml);
    // Every row must be refused.
    QVERIFY(!file.acceptable());
    if (refused.isEmpty()) {
        // A file cut short: the reader's own words, with the line.
        QCOMPARE(file.refused.size(), 1);
        QVERIFY2(file.refused.first().startsWith(u"строка 3: "_qs), qPrintable(file.refused.first()));
        QVERIFY(file.refused.first().contains(u"не читается как XML"_qs));
        return;
    }
    QCOMPARE(file.refused, refused);
}

QTEST_GUILESS_MAIN(TestWorkCalendar)
#include "tst_work_calendar.moc"
