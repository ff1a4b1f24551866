#include "data/calendar_store.h"
#include "support/plant.h"

#include <QFile>
#include <QTest>

using namespace tabel;
using test::Plant;

namespace {

QByteArray calendar2026()
{
    QFile f(QFINDTESTDATA("calendar_2026.xml"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString entriesOf(Plant& plant)
{
    QStringList list;
    Rows r = plant.side().exec(u"select to_char(d_date, 'DD.MM.YYYY') || ' ' || i_kind from accounts_dep.work_calendar order by d_date"_qs);
    while (r.next())
        list << r.value(0).toString();
    return list.join(u", "_qs);
}

} // namespace

class TestCalendarStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void togglesKeepOnlyWhatDiffers();
    void monthReadIsOneStatementWithTheNextDay();
    void importTakesTheYearAndKeepsPlantHolidays();
    void brokenImportChangesNothing();
    void schemaUpgradeRunsTwice();
};

// A day turned back to what the rule makes it leaves no entry behind; a
// turned day carries the reason chosen.
void TestCalendarStore::togglesKeepOnlyWhatDiffers()
{
    Plant plant;
    CalendarStore store(plant.db);
    const QDate saturday(2026, 11, 28), friday(2026, 11, 27), holiday(2026, 11, 4);
    store.setDay(saturday, false, CalendarEntry::Transfer);
    store.setDay(friday, true, CalendarEntry::PlantHoliday);
    store.setDay(holiday, true, CalendarEntry::Transfer); // off already: nothing to enter
    QCOMPARE(entriesOf(plant), u"27.11.2026 3, 28.11.2026 4"_qs);
    QVERIFY(!store.isDayOff(saturday));
    QVERIFY(store.isDayOff(friday));
    QVERIFY(store.isDayOff(holiday));

    store.setDay(friday, true, CalendarEntry::Transfer); // the reason changes
    store.setDay(saturday, true, CalendarEntry::Transfer);
    QCOMPARE(entriesOf(plant), u"27.11.2026 2"_qs);
    store.setDay(friday, false, CalendarEntry::Transfer);
    QCOMPARE(entriesOf(plant), QString());
}

// A month window reads its calendar in one statement, and the day after
// the month counts: the 30th before a holiday on the 1st is shortened.
void TestCalendarStore::monthReadIsOneStatementWithTheNextDay()
{
    Plant plant(u"insert into accounts_dep.work_calendar (d_date, i_kind) values ('2026-10-01', 1);"_qs);
    CalendarStore store(plant.db);
    store.month(2026, 9); // prepared
    const int before = plant.db.statementCount();
    const WorkCalendar september = store.month(2026, 9);
    QCOMPARE(plant.db.statementCount() - before, 1);
    QCOMPARE(september.day(QDate(2026, 9, 30)).kind, DayKind::Shortened);
    QCOMPARE(september.norm(QDate(2026, 9, 1), QDate(2026, 10, 1)), (WorkNorm{22, 175}));
}

void TestCalendarStore::importTakesTheYearAndKeepsPlantHolidays()
{
    // Before the import: a plant holiday, a transfer the decree does not
    // have, and an entry of another year.
    Plant plant(uR"(insert into accounts_dep.work_calendar (d_date, i_kind) values
        ('2026-07-03', 3), ('2026-07-06', 2), ('2027-01-11', 2);)"_qs);
    CalendarStore store(plant.db);
    const CalendarStore::ImportResult r = store.importFile(calendar2026());
    QVERIFY2(r.refused.isEmpty(), qPrintable(r.refused.join(u'\n')));
    QCOMPARE(r.year, 2026);
    QCOMPARE(r.entries, 8);
    QCOMPARE(entriesOf(plant), u"09.01.2026 2, 09.03.2026 2, 30.04.2026 5, 08.05.2026 5, 11.05.2026 2, "
                               "11.06.2026 5, 03.07.2026 3, 03.11.2026 5, 31.12.2026 2, 11.01.2027 2"_qs);
    // The decree's year less the plant's own holiday.
    const WorkCalendar year = store.year(2026);
    QCOMPARE(year.norm(QDate(2026, 1, 1), QDate(2027, 1, 1)), (WorkNorm{246, 1964}));
    const QStringList off = daysOffLines(year, 2026);
    QCOMPARE(off.size(), 365 - 246);
    for (const QString& line : {u"04.11.2026 праздник"_qs, u"09.01.2026 перенос"_qs, u"10.01.2026 выходной"_qs,
                                u"03.07.2026 праздник предприятия"_qs, u"08.03.2026 праздник"_qs})
        QVERIFY2(off.contains(line), qPrintable(line));
    QVERIFY(!off.contains(u"06.07.2026 перенос"_qs));

    // Again: the same year, nothing more.
    QCOMPARE(store.importFile(calendar2026()).entries, 8);
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.work_calendar"_qs), 10);
}

// A file with one bad line is refused whole: the year keeps what it had.
void TestCalendarStore::brokenImportChangesNothing()
{
    Plant plant(u"insert into accounts_dep.work_calendar (d_date, i_kind) values ('2026-07-06', 2);"_qs);
    QByteArray xml = calendar2026();
    xml.replace("<day d=\"11.03\" t=\"2\"/>", "<day d=\"11.31\" t=\"2\"/>");
    const CalendarStore::ImportResult r = CalendarStore(plant.db).importFile(xml);
    QCOMPARE(r.refused, QStringList{u"строка 32: <day d=\"11.31\" t=\"2\"/> — такой даты в 2026 году нет"_qs});
    QCOMPARE(entriesOf(plant), u"06.07.2026 2"_qs);
}

void TestCalendarStore::schemaUpgradeRunsTwice()
{
    Plant plant(u"insert into accounts_dep.work_calendar (d_date, i_kind) values ('2026-07-06', 2);"_qs);
    plant.side().execScript(test::readSource(u"db/upgrade.sql"_qs));
    QCOMPARE(entriesOf(plant), u"06.07.2026 2"_qs);
    QVERIFY_THROWS_EXCEPTION(DbError, plant.side().exec(u"insert into accounts_dep.work_calendar values ('2026-07-07', 6)"_qs));
}

QTEST_GUILESS_MAIN(TestCalendarStore)
#include "tst_calendar_store.moc"
