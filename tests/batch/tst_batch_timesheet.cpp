/*
 * Runs the timesheet batch commands against a freshly seeded database and checks both what they
 * write to it and the files they export. runBatch builds a new Batch for each call, registers the
 * timesheet commands and appends the database and server options, so every command sees the same
 * plant database. The first test rebuilds shifts and then maintenance for December 2026, checks
 * the rows, and exports a workbook and a PDF. The second test checks that an unsupported output
 * extension and day-range options are refused as bad usage and write nothing.
 */
#include "batch/batch.h"
#include "batch/timesheet_commands.h"
#include "support/plant.h"
#include "support/spreadsheet.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace tabel;
using tabel::test::Plant;

namespace {

// The exported totals come from these rows: person 1 gets (10 − 1) × 2.5 + (4 − 0) × 1.25 = 22.5 +
// 5 = 27.5, and person 2 gets the fatigue row's 3 × 150 = 450.
const QString kSeed = uR"(
insert into accounts_dep.person (id, fio) values (1, 'Андреев А.А.'), (2, 'Борисов Б.Б.');
insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time) values
 (1, 7777, 7777, 2.5, 10, 1, '2026-12-02', 1, 8),
 (1, 7777, 7777, 1.25, 4, 0, '2026-12-31', 4, 3);
insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, cnt, price, i_night) values
 (501, 7777, 2, '2026-12-05', 12, 2026, 3, 150, 1);
)"_qs;

struct Outcome {
    int code;
    QString out;
    QString err;
};

// The caller's arguments come first and the database and server options are appended, so a test
// only names the command, its kind and that command's own options.
Outcome runBatch(Plant& plant, QStringList args)
{
    batch::Batch b;
    batch::addTimesheetCommands(b);
    args << u"--database"_qs << plant.fresh.name() << u"--server"_qs << test::socketDir();
    QString out, err;
    QTextStream o(&out), e(&err);
    // The return code is compared with batch constants such as kDone and kBadUsage, and the error
    // text is used as the failure message.
    const int code = b.run(args, o, e);
    return {code, out, err};
}

} // namespace

class TestBatchTimesheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rebuildsThenExports();
    void refusals();
};

void TestBatchTimesheet::rebuildsThenExports()
{
    Plant plant(kSeed);
    QTemporaryDir dir;
    Outcome r = runBatch(plant, {u"rebuild"_qs, u"shifts"_qs, u"--month"_qs, u"12.2026"_qs});
    QVERIFY2(r.code == batch::kDone, qPrintable(r.err));
    r = runBatch(plant, {u"rebuild"_qs, u"maintenance"_qs, u"--month"_qs, u"12.2026"_qs});
    QVERIFY2(r.code == batch::kDone, qPrintable(r.err));
    // The two shift lines in the seed give two rows with a shift number, one each for shifts 1 and
    // 4.
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.h_tabel where month = 12 and year = 2026 and smena > 0"_qs), 2);
    // The fatigue row dated 2026-12-05 with cnt 3 ends up as 3 in day column d5 of the night row
    // for item 7777.
    QCOMPARE(plant.count(u"select d5 from accounts_dep.h_tabel where i_type = 7777 and i_night = 1"_qs), 3);

    const QString sheet = dir.filePath(u"общий.xlsx"_qs);
    r = runBatch(plant, {u"export"_qs, u"general"_qs, u"--month"_qs, u"12.2026"_qs, u"-o"_qs, sheet});
    QVERIFY2(r.code == batch::kDone, qPrintable(r.err));
    // Cell keys are two numbers. The second number follows the person (3 for the first, 4 for the
    // second), and the first is 1 for the name and 35 for the amount.
    const QJsonObject cells = test::readWorkbook(sheet)[u"cells"_qs].toObject();
    QCOMPARE(cells[u"1,1"_qs].toObject()[u"value"_qs].toString(), u"Декабрь 2026"_qs);
    QCOMPARE(cells[u"1,3"_qs].toObject()[u"value"_qs].toString(), u"Андреев А.А."_qs);
    QCOMPARE(cells[u"35,3"_qs].toObject()[u"value"_qs].toString(), u"27.5"_qs);
    QCOMPARE(cells[u"1,4"_qs].toObject()[u"value"_qs].toString(), u"Борисов Б.Б."_qs);
    QCOMPARE(cells[u"35,4"_qs].toObject()[u"value"_qs].toString(), u"450"_qs);

    const QString pdf = dir.filePath(u"табель.pdf"_qs);
    r = runBatch(plant, {u"export"_qs, u"hours"_qs, u"--month"_qs, u"12.2026"_qs, u"-o"_qs, pdf});
    QVERIFY2(r.code == batch::kDone, qPrintable(r.err));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Only the first five bytes are checked, which must be the PDF signature.
    QVERIFY(f.read(5) == "%PDF-");
}

void TestBatchTimesheet::refusals()
{
    Plant plant(kSeed);
    QTemporaryDir dir;
    // An output ending in .csv is refused for the hours export, and the message names the accepted
    // extensions.
    Outcome r = runBatch(plant, {u"export"_qs, u"hours"_qs, u"--month"_qs, u"12.2026"_qs, u"-o"_qs, dir.filePath(u"x.csv"_qs)});
    QCOMPARE(r.code, batch::kBadUsage);
    QVERIFY2(r.err.contains(u".pdf или .xlsx"_qs), qPrintable(r.err));
    // Dates for a month's command are a wrong command line, like any option
    // the command does not take.
    r = runBatch(plant, {u"rebuild"_qs, u"shifts"_qs, u"--from"_qs, u"02.12.2026"_qs, u"--to"_qs, u"01.01.2027"_qs});
    QCOMPARE(r.code, batch::kBadUsage);
    QVERIFY2(r.err.contains(u"--month"_qs), qPrintable(r.err));
    // Neither refused command wrote anything, so the table is still empty.
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.h_tabel"_qs), 0);
}

QTEST_MAIN(TestBatchTimesheet)
#include "tst_batch_timesheet.moc"
