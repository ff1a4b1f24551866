/*
 * Installs the built tree into a temporary root the way a package is made, then checks the
 * installed files, the --version lines of both programs and a batch export run as an installed
 * program. initTestCase runs cmake --install once with DESTDIR, and every later test reads from
 * that root through installed(), so it must pass first. Programs are started through run() with
 * the environment from plainEnvironment(), so they see neither the test shell's PG variables nor a
 * display.
 */
#include "support/spreadsheet.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tabel;

namespace {

// Result of one finished process; code stays -1 unless the process exited normally.
struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

Outcome run(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    // Waits up to 120000 ms, two minutes; on timeout the process is killed and reaped, so a hung
    // program fails the test with code -1 instead of blocking the suite.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    // The exit code only counts on a normal exit, so a crash or the kill above yields -1. Both
    // streams are read after the process has ended and are decoded as UTF-8, so Cyrillic messages
    // compare as text.
    return Outcome{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                   QString::fromUtf8(p.readAllStandardError())};
}

// The environment of a program started from a menu or a script: no PG
// variables of the test's shell, no display.
QProcessEnvironment plainEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys()) {
        // QT_QPA_PLATFORM is removed too, so a platform override set in the test shell cannot let
        // a program that needs a display pass.
        if (name.startsWith(u"PG"_qs) || name == u"DISPLAY" || name == u"WAYLAND_DISPLAY" || name == u"QT_QPA_PLATFORM")
            env.remove(name);
    }
    // HOME points at the test's own directory, so anything libpq or Qt looks up under the home
    // directory comes from there and not from the account running the tests.
    env.insert(u"HOME"_qs, home);
    return env;
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void installsTheProgramsAndTheirFiles_data();
    void installsTheProgramsAndTheirFiles();
    void versionsComeFromTheProjectAndTheBuild();
    void installedBatchExportsThroughAService();

private:
    // Maps a path under the install prefix into the temporary root; for example, bin/tabel becomes
    // <root>/usr/bin/tabel, matching the --prefix /usr and DESTDIR used in initTestCase.
    QString installed(const QString& path) const { return m_root.path() + u"/usr/"_qs + path; }
    QTemporaryDir m_root;
    QTemporaryDir m_home;
};

void TestPackage::initTestCase()
{
    QVERIFY(m_root.isValid() && m_home.isValid());
    // As the package is made: the install rules of the built tree, under a
    // root of the test's own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DESTDIR shifts every installed file under m_root, while the prefix stays /usr as in the
    // package.
    env.insert(u"DESTDIR"_qs, m_root.path());
    const Outcome o = run(QStringLiteral(TABEL_CMAKE),
                          {u"--install"_qs, QStringLiteral(TABEL_BUILD_DIR), u"--prefix"_qs, u"/usr"_qs}, env);
    // The install's own output is printed on failure, because every other test depends on this
    // root.
    QVERIFY2(o.code == 0, qPrintable(o.out + o.err));
}

void TestPackage::installsTheProgramsAndTheirFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    for (const char* program : {"bin/tabel", "bin/tabel-batch"})
        QTest::newRow(program) << QString::fromLatin1(program) << true;
    for (const char* file : {"share/applications/tabel.desktop", "share/icons/hicolor/scalable/apps/tabel.svg",
                             "share/icons/hicolor/48x48/apps/tabel.png", "share/tabel/schema.sql",
                             "share/tabel/upgrade.sql", "share/man/man1/tabel-batch.1.gz", "share/man/man1/tabel.1.gz",
                             "share/doc/tabel/copyright"})
        QTest::newRow(file) << QString::fromLatin1(file) << false;
}

void TestPackage::installsTheProgramsAndTheirFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    const QFileInfo file(installed(path));
    QVERIFY2(file.isFile() && file.size() > 0, qPrintable(file.filePath()));
    // The flag is compared both ways, so a data file installed with an execute bit fails as well.
    QCOMPARE(file.isExecutable(), executable);
    if (path.endsWith(u".sql"_qs)) { // the administrator's copy is the project's script
        QFile copy(file.filePath());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The installed script is compared as whole text with the one under db/ in the source
        // tree, so the two cannot drift apart.
        QCOMPARE(QString::fromUtf8(copy.readAll()), test::readSource(u"db/"_qs + file.fileName()));
    }
    if (path.endsWith(u".desktop"_qs)) {
        QFile f(file.filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString entry = QString::fromUtf8(f.readAll());
        // Each line is only searched for, so the order of keys in the entry does not matter.
        for (const QString& line : {u"Name[ru]=Табель"_qs, u"Exec=tabel"_qs, u"Icon=tabel"_qs, u"Categories=Office;"_qs})
            QVERIFY2(entry.contains(line), qPrintable(line));
    }
}

void TestPackage::versionsComeFromTheProjectAndTheBuild()
{
    // The whole output must be one line ending in a newline: the program name, the version, then a
    // build stamp of eight digits, a dot and a number.
    static const QRegularExpression line(uR"(^(tabel|tabel-batch) (\S+) \(build (\d{8})\.(\d+)\)\n$)"_qs);
    QStringList stamps;
    for (const QString& program : {u"tabel"_qs, u"tabel-batch"_qs}) {
        // Without a display: an administrator asks over ssh.
        const Outcome o = run(installed(u"bin/"_qs + program), {u"--version"_qs}, plainEnvironment(m_home.path()));
        QVERIFY2(o.code == 0, qPrintable(o.err));
        const QRegularExpressionMatch m = line.match(o.out);
        QVERIFY2(m.hasMatch(), qPrintable(o.out));
        QCOMPARE(m.captured(1), program);
        QCOMPARE(m.captured(2), QStringLiteral(TABEL_VERSION));
        // The build stamp: the moment of this build, as the version row
        // and the login caption compare it.
        QVERIFY(m.captured(3).toInt() > 20240000);
        QVERIFY(m.captured(4).toInt() < 86400);
        // The stamp is kept as text, its two parts rejoined by a dot, so the comparison below is
        // exact.
        stamps << m.captured(3) + u'.' + m.captured(4);
    }
    // One stamp per build, whichever program tells it.
    QCOMPARE(stamps.at(0), stamps.at(1));
}

void TestPackage::installedBatchExportsThroughAService()
{
    test::FreshDatabase fresh(test::FreshDatabase::WithDemo);
    // Only the service says where the database is; the password is the
    // built-in one, sent because the server asks and libpq found none.
    QFile services(m_home.filePath(u"services.conf"_qs));
    QVERIFY(services.open(QIODevice::WriteOnly));
    // The service file holds the host (the test server's socket directory), the database and the
    // user, but no password.
    services.write(u"[plant]\nhost=%1\ndbname=%2\nuser=sys\n"_qs.arg(test::socketDir(), fresh.name()).toUtf8());
    services.close();
    QProcessEnvironment env = plainEnvironment(m_home.path());
    env.insert(u"PGSERVICEFILE"_qs, services.fileName());
    env.insert(u"PGSERVICE"_qs, u"plant"_qs);

    // A Cyrillic file name checks that the path survives both the command line and the writer.
    const QString book = m_home.filePath(u"цены.xlsx"_qs);
    const Outcome o = run(installed(u"bin/tabel-batch"_qs), {u"export"_qs, u"prices"_qs, u"-o"_qs, book}, env);
    QVERIFY2(o.code == 0, qPrintable(o.err));
    // Stderr must also be empty, so warnings printed by a successful run fail the test too.
    QVERIFY2(o.err.isEmpty(), qPrintable(o.err));
    const QJsonObject sheet = test::readWorkbook(book);
    const QJsonObject cells = sheet[u"cells"_qs].toObject();
    QCOMPARE(cells[u"1,1"_qs].toObject()[u"value"_qs].toString(), u"Марка"_qs);
    // The rows are the operations of the service's database.
    const int operations = fresh.side()
                               .scalar(u"select count(*) from accounts_dep.oper o join accounts_dep.izdel i on i.id = o.i_id "
                                       "join accounts_dep.vid_oper v on v.id = o.vid where o.id not between 7777 and 7781"_qs)
                               .toInt();
    QVERIFY(operations > 0);
    int rows = 0;
    // Cell keys put the row second. Row 1 is the header and data starts at 1,2. Counting stops at
    // the first missing cell, so three data rows give keys 1,2 to 1,4 and rows = 3.
    while (cells.contains(u"1,%1"_qs.arg(rows + 2)))
        ++rows;
    QCOMPARE(rows, operations);
}

QTEST_MAIN(TestPackage)
#include "tst_package.moc"
