/*
 * Exercises the database layer against a new PostgreSQL database made for each case. Each case
 * builds a FreshDatabase, seeds or inspects it through the separate side() connection, and opens
 * its own Database from fresh.settings() as the object under test. DataModule and standalone
 * ResultSets read through that Database. Round trips are counted with statementCount(), and a lost
 * connection is forced by ending the tested connection's server process from the side connection.
 * Cases on connection settings first clear every PG* environment variable through PgEnvironment,
 * set only their own, and get the old values back when the case ends.
 */
#include "data/data_module.h"
#include "data/result_set_lease.h"
#include "data/version_row.h"
#include "data/worker_match.h"
#include "support/gui.h"
#include "support/test_database.h"
#include "widgets/record_exists.h"

#include <QDate>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using namespace tabel;
using tabel::test::FreshDatabase;

// QTest runs each private slot as one case; a slot ending in _data supplies the rows that the slot
// of the same name runs once each.
class TestData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resultSetNavigation();
    void resultSetFilterAndReopen();
    void leaseGivesTheRowsBack_data();
    void leaseGivesTheRowsBack();
    void hostileTextsTravelAsValues();
    void dayFirstDatesAlsoAfterReconnect();
    void recordExistsRefusesOnce();
    void transactionLeavesNothingHalfWritten();
    void preparedStatementsCostOneRoundTrip();
    void nestedReadersKeepTheirOwnRows();
    void workersMatchLikeThePlainJoin();
    void lostConnectionIsReportedOnceThenRestored();
    void unreachableServerFailsToOpen();
    void libpqFindsTheSettings_data();
    void libpqFindsTheSettings();
    void serverOptionsAndApplicationName_data();
    void serverOptionsAndApplicationName();
    void serverErrorsGetARussianFirstLine();
    void everyServerRefusalReadsInRussian_data();
    void everyServerRefusalReadsInRussian();
    void sharedQueriesRun();
    void versionRow_data();
    void versionRow();
    void emptyVersionTableGetsItsRow();
};

namespace {

// Each name is sent as the bound :f value, and every worker gets the same position 'токарь'; the
// byPosition and recordExists cases depend on that shared position.
void addWorkers(Database& db, const QStringList& names)
{
    for (const QString& n : names)
        db.exec(u"insert into accounts_dep.person (fio, s_staffpos_hl) values (:f, 'токарь')"_qs, {{u"f"_qs, n}});
}

} // namespace

void TestData::resultSetNavigation()
{
    FreshDatabase fresh;
    // Workers are written through the side connection before the tested Database opens, so that
    // connection's first read already sees all three.
    addWorkers(fresh.side(), {u"Борисов"_qs, u"Андреев"_qs, u"Васильев"_qs});
    Database db(fresh.settings());
    db.open();
    DataModule dm(db);
    // Before open() the row number is 0; after open() rows are numbered from 1 and the set stands
    // on the first, so the names come back sorted by fio: Андреев, Борисов, Васильев.
    ResultSet& w = dm.workers();
    QCOMPARE(w.rowNumber(), 0);
    w.open();
    QCOMPARE(w.rowCount(), 3);
    QCOMPARE(w.rowNumber(), 1);
    QCOMPARE(w.value(u"fio"_qs).toString(), u"Андреев"_qs);
    QVERIFY(w.goToRow(3));
    // Field names are matched without regard to case: "FIO" finds the fio column.
    QCOMPARE(w.value(u"FIO"_qs).toString(), u"Васильев"_qs);
    // goToRow accepts only 1..rowCount; a refused move returns false and leaves the set on its
    // current row, here 3.
    QVERIFY(!w.goToRow(4));
    QVERIFY(!w.goToRow(0));
    QCOMPARE(w.rowNumber(), 3);
    // locate moves to the first row whose field equals the value (Борисов is row 2); a miss
    // returns false and the row number stays as it was.
    QVERIFY(w.locate(u"fio"_qs, u"Борисов"_qs));
    QCOMPARE(w.rowNumber(), 2);
    QVERIFY(!w.locate(u"fio"_qs, u"Никто"_qs));
    QCOMPARE(w.rowNumber(), 2);
    // An unknown field name gives an invalid QVariant rather than an exception.
    QVERIFY(!w.value(u"no_such_field"_qs).isValid());
    // close() drops the rows and resets the row number to 0, the same state as before the first
    // open().
    w.close();
    QCOMPARE(w.rowCount(), 0);
    QCOMPARE(w.rowNumber(), 0);
}

void TestData::resultSetFilterAndReopen()
{
    FreshDatabase fresh;
    addWorkers(fresh.side(), {u"Андреев"_qs, u"Андронов"_qs, u"Борисов"_qs});
    Database db(fresh.settings());
    db.open();
    // The :pos placeholder is filled by setParam before open(); the set keeps it for later
    // reopens.
    ResultSet rs(db, u"byPosition"_qs, u"select * from accounts_dep.person where s_staffpos_hl = :pos order by fio"_qs);
    rs.setParam(u"pos"_qs, u"токарь"_qs);
    rs.open();
    QCOMPARE(rs.rowCount(), 3);

    // Snapshot of the statement counter: switching the filter on and off must work on rows already
    // read, with no new statement.
    const int before = db.statementCount();
    // The filter gets the set and one raw row, and fieldOf reads a column from that row by name.
    // Only Андреев and Андронов pass. value(index, name) counts from 0, so index 1 is Андронов.
    rs.setFilter([](const ResultSet& r, const ResultSet::Row& row) {
        return r.fieldOf(row, u"fio"_qs).toString().startsWith(u"Андр"_qs);
    });
    rs.setFiltered(true);
    QCOMPARE(rs.rowCount(), 2);
    QCOMPARE(rs.value(1, u"fio"_qs).toString(), u"Андронов"_qs);
    rs.setFiltered(false);
    QCOMPARE(rs.rowCount(), 3);
    QCOMPARE(db.statementCount(), before); // filtering reads nothing

    // Reopen keeps the parameters and the row number.
    rs.goToRow(3);
    // Яковлев sorts after the others, so after the reopen row 3 is still the row the set stood on.
    fresh.side().exec(u"insert into accounts_dep.person (fio, s_staffpos_hl) values ('Яковлев', 'токарь')"_qs);
    // reopenKeepingRow runs the query again with the same :pos parameter and tries to return to
    // the remembered row number.
    rs.reopenKeepingRow();
    QCOMPARE(rs.rowCount(), 4);
    QCOMPARE(rs.rowNumber(), 3);
    // Fewer rows than the remembered number: the last one.
    fresh.side().exec(u"delete from accounts_dep.person where fio <> 'Андреев'"_qs);
    // Only Андреев is left, so the remembered row 3 is out of range and the set lands on the last
    // row, 1.
    rs.reopenKeepingRow();
    QCOMPARE(rs.rowNumber(), 1);
}

// Each row is the lender's state before the lease: open or closed, filtered or not, and the row to
// stand on. With the even filter, rows 1..6 shrink to 2, 4, 6, so "second row" in the filtered
// case is n = 4.
void TestData::leaseGivesTheRowsBack_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<int>("row");
    QTest::newRow("closed") << false << false << 0;
    QTest::newRow("closed with a filter set") << false << true << 0;
    QTest::newRow("open on the third row") << true << false << 3;
    QTest::newRow("open, filtered, on the second row") << true << true << 2;
}

void TestData::leaseGivesTheRowsBack()
{
    QFETCH(bool, open);
    QFETCH(bool, filtered);
    QFETCH(int, row);
    FreshDatabase fresh;
    Database db(fresh.settings());
    db.open();
    // Six rows, n = 1..6, so the even filter leaves exactly three.
    ResultSet rs(db, u"Numbers"_qs, u"select g as n from generate_series(1, 6) g"_qs);
    const ResultSet::Filter even = [](const ResultSet& r, const ResultSet::Row& values) {
        return r.fieldOf(values, u"n"_qs).toInt() % 2 == 0;
    };
    rs.setFilter(even);
    rs.setFiltered(filtered);
    if (open) {
        rs.open();
        QVERIFY(rs.goToRow(row));
    }
    // Read before the lease so the value after the lease can be compared with it, whatever the
    // set's state was.
    const QVariant current = rs.value(u"n"_qs);
    {
        // While the lease lives, the set is open even if the lender had closed it, and the
        // borrower may change the filter, the filtered flag, the row and may reopen. When the
        // lease ends, the lender's open state, filtered flag, row and filter must all return.
        ResultSetLease lease(rs);
        QVERIFY(rs.isOpen());
        // The borrower filters, moves and reads again as it likes.
        rs.setFilter([](const ResultSet&, const ResultSet::Row&) { return false; });
        rs.setFiltered(true);
        QCOMPARE(rs.rowCount(), 0);
        rs.setFiltered(false);
        rs.reopen();
        rs.goToRow(6);
    }
    QCOMPARE(rs.isOpen(), open);
    QCOMPARE(rs.isFiltered(), filtered);
    QCOMPARE(rs.rowNumber(), row);
    QCOMPARE(rs.value(u"n"_qs), current);
    // The lender's own filter is back, not the borrower's.
    rs.setFiltered(true);
    rs.open();
    QCOMPARE(rs.rowCount(), 3);
}

void TestData::hostileTextsTravelAsValues()
{
    FreshDatabase fresh;
    Database db(fresh.settings());
    db.open();
    // Quotes, a double-quoted company name, a percent sign, backslashes, a statement-shaped
    // string, text that looks like placeholders and characters outside the Basic Multilingual
    // Plane. Each must be stored and found again as an ordinary bound value.
    const QStringList names = {u"O'Neil"_qs, u"ООО \"Ромашка\""_qs, u"50%"_qs, u"C:\\путь\\"_qs,
                               u"'); drop table accounts_dep.person; --"_qs, u":fio :id ?"_qs, u"日本 ✓ 𝄞"_qs};
    for (const QString& n : names)
        db.exec(u"insert into accounts_dep.person (fio) values (:fio)"_qs, {{u"fio"_qs, n}});
    for (const QString& n : names) {
        // Each name must match exactly one row. Duplicates or mangled text would change the count.
        QCOMPARE(db.scalar(u"select count(*) from accounts_dep.person where fio = :fio"_qs, {{u"fio"_qs, n}}).toInt(), 1);
        // The same name must also come back unchanged from s_caption of cmn_contractor.person
        // after the insert into accounts_dep.person.
        QCOMPARE(db.scalar(u"select s_caption from cmn_contractor.person where s_caption = :fio"_qs, {{u"fio"_qs, n}}).toString(), n);
    }
    // The total must equal the number of names: the statement-shaped text ran nothing, and ":fio
    // :id ?" was not taken as more placeholders.
    QCOMPARE(db.scalar(u"select count(*) from accounts_dep.person"_qs).toInt(), int(names.size()));
}

void TestData::dayFirstDatesAlsoAfterReconnect()
{
    FreshDatabase fresh;
    Database db(fresh.settings());
    db.open();
    // '01.02.2026' must read as 1 February, so the session uses day-first dates.
    QCOMPARE(db.scalar(u"select '01.02.2026'::date"_qs).toDate(), QDate(2026, 2, 1));
    QCOMPARE(db.scalar(u"select to_char(:d::date, 'DD.MM.YYYY')"_qs, {{u"d"_qs, QDate(2026, 3, 4)}}).toString(),
             u"04.03.2026"_qs);
    // After close() the next scalar connects again by itself, and the day-first reading must hold
    // on that new connection too (5 June, not 6 May).
    db.close();
    QCOMPARE(db.scalar(u"select '05.06.2026'::date"_qs).toDate(), QDate(2026, 6, 5));
}

void TestData::recordExistsRefusesOnce()
{
    FreshDatabase fresh;
    addWorkers(fresh.side(), {u"А"_qs, u"Б"_qs, u"В"_qs});
    Database db(fresh.settings());
    db.open();
    DataModule dm(db);
    test::MessageLog log;
    const QString counting = u"select count(*) as cnt from accounts_dep.person where s_staffpos_hl = :p"_qs;
    // With no 'маляр' rows the count is 0, so recordExists returns false and shows nothing.
    QVERIFY(!recordExists(dm, counting, {{u"p"_qs, u"маляр"_qs}}, u"Такая запись уже есть!"_qs));
    QVERIFY(log.shown().isEmpty());
    // Three 'токарь' rows make the count nonzero: recordExists returns true and shows exactly one
    // error message with the caption Ошибка and the given text.
    QVERIFY(recordExists(dm, counting, {{u"p"_qs, u"токарь"_qs}}, u"Такая запись уже есть!"_qs));
    QCOMPARE(log.shown().size(), 1);
    QCOMPARE(log.shown()[0].caption, u"Ошибка"_qs);
    QCOMPARE(log.shown()[0].text, u"Такая запись уже есть!"_qs);
    QCOMPARE(int(log.shown()[0].icon), int(msg::Icon::Error));
}

void TestData::transactionLeavesNothingHalfWritten()
{
    FreshDatabase fresh;
    Database db(fresh.settings());
    db.open();
    const auto count = [&] { return db.scalar(u"select count(*) from accounts_dep.person"_qs).toInt(); };
    // The second insert fails before commit(), so the Transaction goes out of scope uncommitted
    // and the first insert must not stay.
    try {
        Transaction tx(db);
        db.exec(u"insert into accounts_dep.person (fio) values ('Первый')"_qs);
        db.exec(u"insert into accounts_dep.no_such_table values (1)"_qs);
        tx.commit();
        QFAIL("the second statement must fail");
    } catch (const DbError& e) {
        QVERIFY(e.message().contains(u"no_such_table"_qs));
    }
    QCOMPARE(count(), 0);

    // An inner part that failed voids the outer commit.
    bool refused = false;
    // The inner Transaction is left uncommitted when the runtime_error unwinds it. The outer
    // commit must then throw DbError, and neither Второй nor Третий may remain.
    try {
        Transaction outer(db);
        db.exec(u"insert into accounts_dep.person (fio) values ('Второй')"_qs);
        try {
            Transaction inner(db);
            db.exec(u"insert into accounts_dep.person (fio) values ('Третий')"_qs);
            throw std::runtime_error("inner part fails");
        } catch (const std::runtime_error&) {
        }
        outer.commit();
    } catch (const DbError&) {
        refused = true;
    }
    QVERIFY(refused);
    QCOMPARE(count(), 0);

    {
        // A plain commit with nothing failed keeps its row, so the count goes from 0 to 1.
        Transaction tx(db);
        db.exec(u"insert into accounts_dep.person (fio) values ('Четвёртый')"_qs);
        tx.commit();
    }
    QCOMPARE(count(), 1);
}

void TestData::preparedStatementsCostOneRoundTrip()
{
    FreshDatabase fresh;
    Database db(fresh.settings());
    db.open();
    const QString sql = u"select count(*) from accounts_dep.person where id = :id"_qs;
    // The first call prepares the statement. The five calls after it, with the same text and
    // different values, must cost one statement each.
    db.scalar(sql, {{u"id"_qs, 1}});
    const int before = db.statementCount();
    for (int i = 0; i < 5; ++i)
        db.scalar(sql, {{u"id"_qs, i}});
    QCOMPARE(db.statementCount() - before, 5);
}

void TestData::nestedReadersKeepTheirOwnRows()
{
    FreshDatabase fresh;
    Database db(fresh.settings());
    db.open();
    const QString sql = u"select g from generate_series(1, :n) g"_qs;
    QList<int> outer;
    // The outer reader is still open while an inner reader runs the same text. Each must keep its
    // own rows: three inner rows each time, and the outer sees 1, 2, 3. The size limit keeps the
    // loop bounded.
    Rows rows = db.exec(sql, {{u"n"_qs, 3}});
    while (rows.next() && outer.size() < 10) {
        outer << rows.value(0).toInt();
        Rows inner = db.exec(sql, {{u"n"_qs, 3}});
        int innerCount = 0;
        while (inner.next())
            ++innerCount;
        QCOMPARE(innerCount, 3);
    }
    QCOMPARE(outer, (QList<int>{1, 2, 3}));
    // The preparation is reused once the readers are done.
    const int before = db.statementCount();
    db.scalar(sql, {{u"n"_qs, 1}});
    QCOMPARE(db.statementCount() - before, 1);
}

void TestData::workersMatchLikeThePlainJoin()
{
    // WithDemo loads the demo data, so today's shift registers have workers to compare.
    FreshDatabase fresh(FreshDatabase::WithDemo);
    Database& side = fresh.side();
    // Running the program's additions again changes nothing.
    side.execScript(test::readSource(u"db/upgrade.sql"_qs));
    // A contractor that is not a worker but carries a worker's number as its
    // code: the plain join lists that worker's records twice, so must we.
    const int worker = side.scalar(u"select min(w_id) from accounts_dep.smena where smena = 1 and data = current_date"_qs).toInt();
    QVERIFY(worker > 0);
    side.exec(u"insert into cmn_contractor.person (s_code, s_caption) values (:c, 'Однофамилец')"_qs, {{u"c"_qs, QString::number(worker)}});

    Database db(fresh.settings());
    db.open();
    DataModule dm(db);
    const auto registerRows = [&](int shift) {
        ResultSet& rs = dm.smena(shift);
        rs.setParam(u"ok"_qs, u"ta"_qs);
        rs.reopen();
        QStringList rows;
        for (int r = 0; r < rs.rowCount(); ++r)
            rows << rs.value(r, u"id"_qs).toString() + u' ' + rs.value(r, u"fio"_qs).toString();
        return rows;
    };
    // The plain join, as the register once read it: only safe while every
    // contractor code is a number.
    const auto plainRows = [&](int shift) {
        // The register's own SQL, with the workerByIdOrCode condition swapped for the plain text
        // comparison, is run on the side connection. Both forms must list the same rows in the
        // same order for shifts 1..4.
        QString sql = DataModule::smenaSql(shift);
        sql.replace(workerByIdOrCode(u"person"_qs, u"w_id"_qs), u"(w_id=person.id or s_code::t_id=w_id)"_qs);
        Rows q = side.exec(sql, {{u"data"_qs, QDate::currentDate()}, {u"ok"_qs, u"ta"_qs}});
        QStringList rows;
        while (q.next())
            if (q.value(u"i_id"_qs).toInt() != 7777)
                rows << q.value(u"id"_qs).toString() + u' ' + q.value(u"fio"_qs).toString();
        return rows;
    };
    for (int shift = 1; shift <= 4; ++shift) {
        const QStringList plain = plainRows(shift);
        QCOMPARE(registerRows(shift), plain);
    }
    // The namesake contractor must appear in the register, as it does in the plain join.
    QVERIFY(registerRows(1).filter(u"Однофамилец"_qs).size() > 0);

    // Codes that are not numbers match no worker and break nothing.
    const QStringList before = registerRows(1);
    // Codes that are letters, empty, null or contain a space. The register for shift 1 must return
    // exactly the rows it had before.
    side.exec(u"insert into cmn_contractor.person (s_code, s_caption) values ('ERP-7', 'Поставщик'), ('', 'Покупатель'), (null, 'Без кода'), ('12 345', 'Пробел')"_qs);
    QCOMPARE(registerRows(1), before);
    // The hTabel sets for shifts 1..3 must also reopen with these codes present, over the range
    // from the first of this month to the first of next month.
    for (int shift = 1; shift <= 3; ++shift) {
        ResultSet& h = dm.hTabel(shift);
        const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
        h.setParam(u"mnth"_qs, first.month());
        h.setParam(u"yea"_qs, first.year());
        h.setParam(u"date1"_qs, first);
        h.setParam(u"date2"_qs, first.addMonths(1));
        h.reopen();
    }
    QVERIFY(dm.hTabel(1).rowCount() > 0);
}

void TestData::lostConnectionIsReportedOnceThenRestored()
{
    FreshDatabase fresh;
    Database db(fresh.settings());
    db.open();
    // The server process id of the tested connection. The side connection ends that process, and
    // QTRY_COMPARE waits until pg_stat_activity no longer lists it.
    const int pid = db.scalar(u"select pg_backend_pid()"_qs).toInt();
    fresh.side().exec(u"select pg_terminate_backend(:pid)"_qs, {{u"pid"_qs, pid}});
    QTRY_COMPARE(fresh.side().scalar(u"select count(*) from pg_stat_activity where pid = :pid"_qs, {{u"pid"_qs, pid}}).toInt(), 0);
    QString message;
    // The first command after the loss must throw DbError with a non-empty message, so the loss is
    // reported once.
    try {
        db.scalar(u"select 1"_qs);
    } catch (const DbError& e) {
        message = e.message();
    }
    QVERIFY2(!message.isEmpty(), "the lost connection must be reported");
    // The next command reconnects by itself.
    QCOMPARE(db.scalar(u"select 2"_qs).toInt(), 2);
    QVERIFY(db.scalar(u"select pg_backend_pid()"_qs).toInt() != pid);
}

void TestData::unreachableServerFailsToOpen()
{
    // The first settings point at the running cluster's socket folder but a database that does not
    // exist. The second point at a socket folder that does not exist. open() must throw DbError
    // for both.
    ConnectionSettings s;
    s.database = u"no_such_database"_qs;
    s.server = test::socketDir();
    Database db(s, u"unreachable"_qs);
    QVERIFY_THROWS_EXCEPTION(DbError, db.open());
    s.server = u"/nonexistent/socket/folder"_qs;
    Database nowhere(s, u"nowhere"_qs);
    QVERIFY_THROWS_EXCEPTION(DbError, nowhere.open());
}

namespace {

// The PG variables of the test process, cleared for one case and put back
// after it, so that a case sees only what it sets.
class PgEnvironment {
public:
    // Saves every variable whose name starts with PG and unsets it, so libpq sees only what the
    // case sets afterwards.
    PgEnvironment()
    {
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& name : env.keys()) {
            if (name.startsWith(u"PG"_qs)) {
                m_saved.insert(name, env.value(name));
                qunsetenv(name.toLatin1().constData());
            }
        }
    }
    // First unsets every PG* variable present now, including those the case set, and then puts the
    // saved values back. Restoring alone would leave the case's own variables behind.
    ~PgEnvironment()
    {
        for (const QString& name : QProcessEnvironment::systemEnvironment().keys()) {
            if (name.startsWith(u"PG"_qs))
                qunsetenv(name.toLatin1().constData());
        }
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it)
            qputenv(it.key().toLatin1().constData(), it.value().toLocal8Bit());
    }
    PgEnvironment(const PgEnvironment&) = delete;
    PgEnvironment& operator=(const PgEnvironment&) = delete;

private:
    // The saved values, held as QString and written back in the local 8-bit encoding.
    QHash<QString, QString> m_saved;
};

// A login role whose password is not the built-in one, so a case shows
// which password went to the server.
const QString kOffice = u"tabel_office"_qs;
// The password of the tabel_office role made by createOfficeRole. A case that logs in as that role
// proves this password, not the built-in one, reached the server.
const QString kOfficePassword = u"office-pw"_qs;

void createOfficeRole()
{
    // The do block swallows duplicate_object and unique_violation, so the role can be created
    // before every data row even when it already exists.
    test::adminExec(u"do $$ begin create role tabel_office login password 'office-pw'; "
                    "exception when duplicate_object or unique_violation then null; end $$"_qs);
}

// Returns false if the file cannot be opened or written. Otherwise the permissions are set after
// close() and their result is returned, so the pgpass cases can produce a file with mode 0600 or
// 0644.
bool writeFile(const QString& path, const QString& text, QFile::Permissions permissions)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
        return false;
    f.close();
    return f.setPermissions(permissions);
}

} // namespace

void TestData::libpqFindsTheSettings_data()
{
    // {db} is the case's database, {socket} the cluster's socket folder,
    // {dir} a folder of the case's own (password and service files).
    QTest::addColumn<QStringList>("args"); // the program's command line
    // Each entry is split at the first '=', and the value goes through the same placeholder
    // filling as the files.
    QTest::addColumn<QStringList>("env"); // NAME=value
    QTest::addColumn<QString>("passFile"); // PGPASSFILE={dir}/pgpass when not empty
    QTest::addColumn<bool>("passFilePrivate"); // mode 0600, else 0644
    QTest::addColumn<QString>("serviceFile"); // PGSERVICEFILE={dir}/services when not empty
    QTest::addColumn<QString>("expected"); // "database user", or "refused: <server text>"

    const QString office = u"PGUSER=tabel_office"_qs;
    const QString toCase = u"PGHOST={socket}"_qs;
    const QString caseDb = u"PGDATABASE={db}"_qs;
    const QString services = u"[plant]\nhost={socket}\ndbname={db}\nuser=tabel_office\n"_qs;

    QTest::newRow("command line, built-in user and password")
        << QStringList{u"{db}"_qs, u"{socket}"_qs} << QStringList{} << QString() << true << QString() << u"{db} sys"_qs;
    // A single argument is taken as no command-line settings at all: the database and host come
    // from the environment.
    QTest::newRow("a database alone is ignored")
        << QStringList{u"nowhere"_qs} << QStringList{toCase, caseDb} << QString() << true << QString() << u"{db} sys"_qs;
    QTest::newRow("environment")
        << QStringList{} << QStringList{toCase, caseDb, office, u"PGPASSWORD=office-pw"_qs} << QString() << true
        << QString() << u"{db} tabel_office"_qs;
    // Both arguments given, so the PGHOST and PGDATABASE values that point nowhere must lose.
    QTest::newRow("command line over environment")
        << QStringList{u"{db}"_qs, u"{socket}"_qs} << QStringList{u"PGHOST=/nonexistent"_qs, u"PGDATABASE=nowhere"_qs}
        << QString() << true << QString() << u"{db} sys"_qs;
    QTest::newRow("service")
        << QStringList{} << QStringList{u"PGSERVICE=plant"_qs, u"PGPASSWORD=office-pw"_qs} << QString() << true
        << services << u"{db} tabel_office"_qs;
    // The service's host, database and user must win over PGHOST, PGDATABASE and PGUSER. The
    // password comes from the pgpass line whose host is the socket folder.
    QTest::newRow("service over environment")
        << QStringList{} << QStringList{u"PGSERVICE=plant"_qs, u"PGHOST=/nonexistent"_qs, u"PGDATABASE=nowhere"_qs, u"PGUSER=sys"_qs}
        << u"{socket}:*:*:tabel_office:office-pw\n"_qs << true << services << u"{db} tabel_office"_qs;
    QTest::newRow("command line over service")
        << QStringList{u"{db}"_qs, u"{socket}"_qs} << QStringList{u"PGSERVICE=plant"_qs, u"PGPASSWORD=office-pw"_qs}
        << QString() << true << u"[plant]\nhost=/nonexistent\ndbname=nowhere\nuser=tabel_office\n"_qs
        << u"{db} tabel_office"_qs;
    // The comment line and the "elsewhere" line do not match. The line for the socket folder
    // matches before the catch-all, so office-pw is sent and the login succeeds.
    QTest::newRow("password file line with the socket folder as host")
        << QStringList{} << QStringList{toCase, caseDb, office}
        << u"# plant\nelsewhere:5432:*:tabel_office:no\n{socket}:5432:{db}:tabel_office:office-pw\n*:*:*:*:last\n"_qs << true
        << QString() << u"{db} tabel_office"_qs;
    // The same line in a file readable by group and others must be ignored, so no password is
    // found for tabel_office and the server refuses it.
    QTest::newRow("password file others may read is ignored")
        << QStringList{} << QStringList{toCase, caseDb, office} << u"*:*:*:tabel_office:office-pw\n"_qs << false
        << QString() << u"refused: password authentication failed for user \"tabel_office\""_qs;
    // A pgpass line found for sys is used even though it is wrong. The login fails rather than
    // falling back to the built-in password.
    QTest::newRow("a wrong password found is not replaced by the built-in one")
        << QStringList{} << QStringList{toCase, caseDb} << u"*:*:*:sys:wrong\n"_qs << true << QString()
        << u"refused: password authentication failed for user \"sys\""_qs;
    // No pgpass line matches, so the built-in password for sys is used and the login succeeds.
    QTest::newRow("no matching line: the built-in password")
        << QStringList{} << QStringList{toCase, caseDb} << u"elsewhere:5432:*:*:no\n"_qs << true << QString()
        << u"{db} sys"_qs;
    // PGPASSWORD must win over the wrong password in the file.
    QTest::newRow("PGPASSWORD over the file")
        << QStringList{} << QStringList{toCase, caseDb, office, u"PGPASSWORD=office-pw"_qs}
        << u"*:*:*:tabel_office:wrong\n"_qs << true << QString() << u"{db} tabel_office"_qs;
    // Only the host is set, so the built-in database name and user are expected.
    QTest::newRow("built-in database")
        << QStringList{} << QStringList{toCase} << QString() << true << QString() << u"mirabel sys"_qs;
}

void TestData::libpqFindsTheSettings()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, env);
    QFETCH(QString, passFile);
    QFETCH(bool, passFilePrivate);
    QFETCH(QString, serviceFile);
    QFETCH(QString, expected);

    // The role must exist before any row that logs in as tabel_office.
    createOfficeRole();
    FreshDatabase fresh;
    QTemporaryDir dir;
    // Replaces {db}, {socket} and {dir} in a copy of the text; the lambda takes its argument by
    // value, so the data row is left as it was.
    const auto fill = [&](QString text) {
        return text.replace(u"{db}"_qs, fresh.name()).replace(u"{socket}"_qs, test::socketDir()).replace(u"{dir}"_qs, dir.path());
    };
    // Made before the case sets anything, so its destructor clears whatever the case sets and
    // brings back the process's old PG* values.
    const PgEnvironment pg;
    for (const QString& e : env)
        qputenv(e.section(u'=', 0, 0).toLatin1().constData(), fill(e.section(u'=', 1)).toLocal8Bit());
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    if (!passFile.isEmpty()) {
        QVERIFY(writeFile(dir.filePath(u"pgpass"_qs), fill(passFile),
                          passFilePrivate ? owner : owner | QFile::ReadGroup | QFile::ReadOther));
        qputenv("PGPASSFILE", dir.filePath(u"pgpass"_qs).toLocal8Bit());
    }
    if (!serviceFile.isEmpty()) {
        QVERIFY(writeFile(dir.filePath(u"services"_qs), fill(serviceFile), owner));
        qputenv("PGSERVICEFILE", dir.filePath(u"services"_qs).toLocal8Bit());
    }
    QStringList filledArgs;
    for (const QString& a : args)
        filledArgs << fill(a);

    // The settings come from the filled command line, and whatever it leaves out is left for libpq
    // to find.
    Database db(ConnectionSettings::fromArguments(filledArgs), u"settings"_qs);
    QString outcome;
    try {
        db.open();
        Rows r = db.exec(u"select current_database(), current_user"_qs);
        QVERIFY(r.next());
        outcome = r.value(0).toString() + u' ' + r.value(1).toString();
    } catch (const DbError& e) {
        outcome = u"refused: "_qs + e.message();
    }
    // The plant database of the built-in settings is the demo's; a checkout
    // without the demo loaded has none, and the server says so.
    if (expected == u"mirabel sys" && outcome.contains(u"database \"mirabel\" does not exist"_qs))
        outcome = expected;
    // For refusals only the server's text after the 9-character "refused: " prefix is checked, and
    // by containment, since the server may add more around it.
    if (expected.startsWith(u"refused: "_qs))
        QVERIFY2(outcome.startsWith(u"refused: "_qs) && outcome.contains(expected.mid(9)), qPrintable(outcome));
    else
        QCOMPARE(outcome, fill(expected));
}

void TestData::serverOptionsAndApplicationName_data()
{
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<QString>("serviceFile");
    QTest::addColumn<QString>("statementTimeout"); // as the server shows it
    QTest::addColumn<QString>("nameAfterLogin");

    // With no options from outside, statement_timeout is the server's 0. The name "tabel
    // (administrator)" is what setApplicationName sets later.
    QTest::newRow("the program's own") << QStringList{} << QString() << u"0"_qs << u"tabel (administrator)"_qs;
    // PGOPTIONS asks for DateStyle=German as well, but the case still expects ISO, DMY: the
    // timeout from outside is kept, the date style is not.
    QTest::newRow("PGOPTIONS kept")
        << QStringList{u"PGOPTIONS=-c statement_timeout=4321 -c DateStyle=German"_qs} << QString() << u"4321ms"_qs
        << u"tabel (administrator)"_qs;
    QTest::newRow("the service's options kept")
        << QStringList{u"PGSERVICE=plant"_qs} << u"[plant]\noptions=-c statement_timeout=1234\n"_qs << u"1234ms"_qs
        << u"tabel (administrator)"_qs;
    // PGAPPNAME must keep its name both at connect time and after setApplicationName.
    QTest::newRow("PGAPPNAME kept") << QStringList{u"PGAPPNAME=audit"_qs} << QString() << u"0"_qs << u"audit"_qs;
}

void TestData::serverOptionsAndApplicationName()
{
    QFETCH(QStringList, env);
    QFETCH(QString, serviceFile);
    QFETCH(QString, statementTimeout);
    QFETCH(QString, nameAfterLogin);

    FreshDatabase fresh;
    QTemporaryDir dir;
    const PgEnvironment pg;
    for (const QString& e : env)
        qputenv(e.section(u'=', 0, 0).toLatin1().constData(), e.section(u'=', 1).toLocal8Bit());
    if (!serviceFile.isEmpty()) {
        QVERIFY(writeFile(dir.filePath(u"services"_qs), serviceFile, QFile::ReadOwner | QFile::WriteOwner));
        qputenv("PGSERVICEFILE", dir.filePath(u"services"_qs).toLocal8Bit());
    }
    Database db(fresh.settings(), u"options"_qs);
    db.open();
    // Reads the tested connection's application_name through the side connection, found by the
    // tested connection's backend pid.
    const auto activityName = [&] {
        return fresh.side()
            .scalar(u"select application_name from pg_stat_activity where pid = :pid"_qs,
                    {{u"pid"_qs, db.scalar(u"select pg_backend_pid()"_qs)}})
            .toString();
    };
    QCOMPARE(db.scalar(u"show statement_timeout"_qs).toString(), statementTimeout);
    // Day-first dates whatever the administrator's options say; no JIT.
    QCOMPARE(db.scalar(u"show DateStyle"_qs).toString(), u"ISO, DMY"_qs);
    QCOMPARE(db.scalar(u"show jit"_qs).toString(), u"off"_qs);
    // The name at connect time is "tabel" unless PGAPPNAME gave one.
    QCOMPARE(activityName(), env.contains(u"PGAPPNAME=audit"_qs) ? u"audit"_qs : u"tabel"_qs);

    db.setApplicationName(u"tabel (administrator)"_qs);
    QCOMPARE(activityName(), nameAfterLogin);
    // A reconnect keeps the name.
    const int pid = db.scalar(u"select pg_backend_pid()"_qs).toInt();
    fresh.side().exec(u"select pg_terminate_backend(:pid)"_qs, {{u"pid"_qs, pid}});
    QTRY_COMPARE(fresh.side().scalar(u"select count(*) from pg_stat_activity where pid = :pid"_qs, {{u"pid"_qs, pid}}).toInt(), 0);
    QVERIFY_THROWS_EXCEPTION(DbError, db.scalar(u"select 1"_qs));
    QCOMPARE(activityName(), nameAfterLogin);
    QCOMPARE(db.scalar(u"show statement_timeout"_qs).toString(), statementTimeout);

    // Quotes and backslashes are the name's own letters.
    const QString odd = u"it's \\ 'odd'"_qs;
    db.setApplicationName(odd);
    QCOMPARE(activityName(), env.contains(u"PGAPPNAME=audit"_qs) ? u"audit"_qs : odd);
}

void TestData::serverErrorsGetARussianFirstLine()
{
    FreshDatabase fresh;
    Database db(fresh.settings());
    db.open();
    // Returns the DbError message, or an empty string if the statement ran without error.
    const auto messageOf = [&](const QString& sql) {
        try {
            db.exec(sql);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    };
    // Range: a mass beyond its column.
    const QString range = messageOf(u"insert into cmn_gds_and_srv.gds_and_srv (s_caption, massa) values ('x', 1e30)"_qs);
    QVERIFY2(range.startsWith(u"Число вне допустимого диапазона"_qs), qPrintable(range));
    QVERIFY2(range.contains(u"numeric field overflow"_qs), qPrintable(range)); // the server's text stays
    // Inserting vid_oper id 2, which already exists, gives the duplicate-record line.
    const QString unique = messageOf(u"insert into accounts_dep.vid_oper (id, vid) values (2, 'again')"_qs);
    QVERIFY2(unique.startsWith(u"Такая запись уже есть."_qs), qPrintable(unique));
    // A syntax error is the program's: still a Russian line above the server's text.
    const QString syntax = messageOf(u"selec 1"_qs);
    QVERIFY2(syntax.startsWith(u"Сервер базы данных не понял команду"_qs) && syntax.contains(u"\n\nERROR:  syntax"_qs),
             qPrintable(syntax));

    // A connection cut by the server.
    const int pid = db.scalar(u"select pg_backend_pid()"_qs).toInt();
    fresh.side().exec(u"select pg_terminate_backend(:pid)"_qs, {{u"pid"_qs, pid}});
    QTRY_VERIFY(fresh.side().scalar(u"select count(*) from pg_stat_activity where pid = :pid"_qs, {{u"pid"_qs, pid}}).toInt() == 0);
    const QString lost = messageOf(u"select 1"_qs);
    QVERIFY2(lost.startsWith(u"Связь с сервером базы данных потеряна."_qs), qPrintable(lost));
    // The lost-connection message must not end in "()", i.e. no empty state code in parentheses.
    QVERIFY2(!lost.endsWith(u"()"_qs), qPrintable(lost)); // no empty state code

    // Cut in the middle of a command's transaction: the same Russian line,
    // and the next command connects again.
    const int again = db.scalar(u"select pg_backend_pid()"_qs).toInt();
    QString inTransaction;
    try {
        Transaction tx(db);
        db.exec(u"select 1"_qs);
        fresh.side().exec(u"select pg_terminate_backend(:pid)"_qs, {{u"pid"_qs, again}});
        QTRY_VERIFY(fresh.side().scalar(u"select count(*) from pg_stat_activity where pid = :pid"_qs, {{u"pid"_qs, again}}).toInt() == 0);
        db.exec(u"update accounts_dep.vid_oper set vid = vid where id = :id"_qs, {{u"id"_qs, 2}});
        tx.commit();
    } catch (const DbError& e) {
        inTransaction = e.message();
    }
    QVERIFY2(inTransaction.startsWith(u"Связь с сервером базы данных потеряна."_qs), qPrintable(inTransaction));
    QVERIFY2(inTransaction.contains(u"\n\n"_qs), qPrintable(inTransaction)); // the server's text below
    QCOMPARE(db.scalar(u"select 2"_qs).toInt(), 2);

    // Every check the schema makes reads in Russian first.
    db.exec(u"create temp table checked (n integer check (n >= 0))"_qs);
    const QString check = messageOf(u"insert into checked values (-1)"_qs);
    QVERIFY2(check.startsWith(u"Значение не допускается правилами базы данных."_qs), qPrintable(check));
}

// SQLSTATE codes with the first line each must give. Serialization failure and deadlock share one
// line.
void TestData::everyServerRefusalReadsInRussian_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("first");
    QTest::newRow("a trigger's own refusal") << u"P0001"_qs << u"База данных отказала в команде по своему правилу."_qs;
    QTest::newRow("cancelled") << u"57014"_qs << u"Команда отменена на сервере базы данных"_qs;
    QTest::newRow("no permission") << u"42501"_qs << u"Нет прав на эту команду в базе данных"_qs;
    QTest::newRow("disk full") << u"53100"_qs << u"Серверу базы данных не хватает места на диске или памяти"_qs;
    QTest::newRow("serialization") << u"40001"_qs << u"Данные заняты другим рабочим местом."_qs;
    QTest::newRow("deadlock") << u"40P01"_qs << u"Данные заняты другим рабочим местом."_qs;
    QTest::newRow("division by zero") << u"22012"_qs << u"Деление на ноль при расчёте."_qs;
    QTest::newRow("internal") << u"XX000"_qs << u"Сервер базы данных не выполнил команду."_qs;
}

// Whatever the server refuses, the operator reads a Russian line first and
// the server's own text below it; a command adds what failed above both.
void TestData::everyServerRefusalReadsInRussian()
{
    QFETCH(QString, state);
    QFETCH(QString, first);
    FreshDatabase fresh;
    Database db(fresh.settings());
    db.open();
    // The trigger raises with the SQLSTATE passed as its argument, so one table can produce any
    // refusal the data rows list.
    db.execScript(uR"(create table refused (n integer);
create function refuse() returns trigger language plpgsql as $f$
begin
    raise exception using errcode = tg_argv[0], message = 'refused with ' || tg_argv[0];
end $f$;)"_qs);
    db.exec(u"create trigger refuse before insert on refused for each row execute function refuse('%1')"_qs.arg(state));
    try {
        Transaction tx(db);
        db.exec(u"insert into refused values (1)"_qs);
        tx.commit();
        QFAIL("the insert was not refused");
    } catch (const DbError& e) {
        // The error must be marked as coming from the server. Its message is the Russian line, a
        // blank line, then the server's "refused with <state>".
        QVERIFY(e.fromServer());
        QVERIFY2(e.message().startsWith(first), qPrintable(e.message()));
        QVERIFY2(e.message().contains(u"\n\nERROR:  refused with "_qs + state), qPrintable(e.message()));
        // commandErrorText puts the command's failure, a period and a newline above the Russian
        // line.
        const QString told = commandErrorText(u"Не удалось сохранить позицию"_qs, e);
        QVERIFY2(told.startsWith(u"Не удалось сохранить позицию.\n"_qs + first), qPrintable(told));
    }
    // The refused insert left no row.
    QCOMPARE(db.scalar(u"select count(*) from refused"_qs).toInt(), 0);
    // The program's own refusals stay as they are under a command.
    const DbError own(u"Все поля должны быть заполнены!"_qs);
    QCOMPARE(commandErrorText(u"Не удалось сохранить запись"_qs, own), own.message());
    // A statement cut by the server's time limit says it was cancelled.
    if (state == u"57014"_qs) {
        db.exec(u"set statement_timeout = 50"_qs);
        try {
            db.exec(u"select pg_sleep(2)"_qs);
            QFAIL("the statement was not cancelled");
        } catch (const DbError& e) {
            QVERIFY2(e.message().startsWith(first), qPrintable(e.message()));
        }
    }
}

// Each shared query of DataModule must open against the demo data, and the workers and priced
// operations must have rows.
void TestData::sharedQueriesRun()
{
    FreshDatabase fresh(FreshDatabase::WithDemo);
    Database db(fresh.settings());
    db.open();
    DataModule dm(db);
    dm.izdel().open();
    dm.vidOper().open();
    dm.workers().open();
    QVERIFY(dm.workers().rowCount() > 0);
    dm.oper().open();
    const int priced = dm.oper().rowCount();
    QVERIFY(priced > 0);
    // An operation without norms is not listed.
    fresh.side().exec(u"insert into accounts_dep.oper (vid, naimen, i_id) select 4, 0, min(id) from cmn_gds_and_srv.gds_and_srv where id < 7777"_qs);
    dm.oper().reopen();
    QCOMPARE(dm.oper().rowCount(), priced);

    // The four shift registers, each filtered by ok = 'ta', must have rows.
    for (int shift = 1; shift <= 4; ++shift) {
        dm.smena(shift).setParam(u"ok"_qs, u"ta"_qs);
        dm.smena(shift).open();
        QVERIFY2(dm.smena(shift).rowCount() > 0, qPrintable(u"shift %1"_qs.arg(shift)));
    }
    const QDate today = QDate::currentDate();
    // The hTabel sets for shifts 1..3 take the month, the year and the range from the first of
    // this month to the first of next. The field checks ask for columns average_price and d31.
    for (int shift = 1; shift <= 3; ++shift) {
        ResultSet& h = dm.hTabel(shift);
        h.setParam(u"mnth"_qs, today.month());
        h.setParam(u"yea"_qs, today.year());
        h.setParam(u"date1"_qs, QDate(today.year(), today.month(), 1));
        h.setParam(u"date2"_qs, QDate(today.year(), today.month(), 1).addMonths(1));
        h.open();
        QVERIFY(h.rowCount() > 0);
        QVERIFY(h.fieldIndex(u"average_price"_qs) >= 0 && h.fieldIndex(u"d31"_qs) >= 0);
    }
}

// Each row holds the stored d and t, the expected verdict, the row after the check and the
// statements it costs, for a build stamp of d = 20261015, t = 50000. d is compared first: a stored
// d - 1 with t + 9 is still older, so the build's stamp is written.
void TestData::versionRow_data()
{
    QTest::addColumn<int>("storedD");
    QTest::addColumn<int>("storedT");
    QTest::addColumn<bool>("outdated");
    QTest::addColumn<int>("afterD");
    QTest::addColumn<int>("afterT");
    QTest::addColumn<int>("statements");
    const int d = 20261015, t = 50000;
    QTest::newRow("same stamp: nothing changes") << d << t << false << d << t << 1;
    // Recording: the read, then the update prepared and run.
    QTest::newRow("older row: this build recorded") << d - 1 << t + 9 << false << d << t << 3;
    QTest::newRow("same day, earlier time") << d << t - 1 << false << d << t << 3;
    // A stored stamp newer than the build marks the build outdated and leaves the row alone, at
    // the cost of the one read.
    QTest::newRow("newer client seen") << d << t + 1 << true << d << t + 1 << 1;
    QTest::newRow("date decides before time") << d + 1 << t - 100 << true << d + 1 << t - 100 << 1;
}

void TestData::versionRow()
{
    QFETCH(int, storedD);
    QFETCH(int, storedT);
    QFETCH(bool, outdated);
    QFETCH(int, afterD);
    QFETCH(int, afterT);
    QFETCH(int, statements);
    FreshDatabase fresh;
    fresh.side().exec(u"insert into accounts_dep.ver (d, t, delim) values (:d, :t, ',')"_qs,
                      {{u"d"_qs, storedD}, {u"t"_qs, storedT}});
    Database db(fresh.settings());
    db.open();
    const int before = db.statementCount();
    // checkVersion compares the stored stamp with the build's, may write the build's stamp, and
    // returns the outdated flag together with the row's delim.
    const VersionVerdict v = checkVersion(db, BuildStamp{20261015, 50000});
    QCOMPARE(db.statementCount() - before, statements);
    QCOMPARE(v.outdated, outdated);
    QCOMPARE(v.delim, u","_qs);
    // The table must still hold exactly one row, with the stamp the data row expects.
    Rows q = fresh.side().exec(u"select d, t from accounts_dep.ver"_qs);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), afterD);
    QCOMPARE(q.value(1).toInt(), afterT);
    QVERIFY(!q.next());
}

void TestData::emptyVersionTableGetsItsRow()
{
    FreshDatabase fresh;
    Database db(fresh.settings());
    db.open();
    // With no row at all, checkVersion inserts one with the build's stamp, reports not outdated,
    // and returns an empty delim.
    const VersionVerdict v = checkVersion(db, BuildStamp{20261015, 7});
    QVERIFY(!v.outdated);
    QVERIFY(v.delim.isEmpty());
    QCOMPARE(fresh.side().scalar(u"select count(*) from accounts_dep.ver where d = 20261015 and t = 7"_qs).toInt(), 1);
    // The decimal separator of the row reaches normalizeDecimal.
    fresh.side().exec(u"update accounts_dep.ver set delim = ','"_qs);
    DataModule dm(db);
    // After delim is set to ',' in the row, checkVersion returns it, and normalizeDecimal turns
    // "12.5" into "12,5".
    dm.setDecimalDelim(checkVersion(db, BuildStamp{20261015, 7}).delim);
    QCOMPARE(dm.normalizeDecimal(u"12.5"_qs), u"12,5"_qs);
}

QTEST_MAIN(TestData)
#include "tst_data.moc"
