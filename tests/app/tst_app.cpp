/*
 * Tests how the program starts, logs in and ends. Each test builds a `Started` program on a fresh
 * database and records message boxes through `MessageLog`. Work inside the register is done from a
 * `whenModal` callback that fires when the window comes up during `login()`. The callback closes
 * the window itself, and the test then checks what it saw. Role rows compare the disabled controls
 * with a per-role table; other tests cover connection failure, the build stamp and version check,
 * resetting the date, Escape, database errors and the statement count at login.
 */
#include "started_program.h"
#include "support/gui.h"
#include "support/test_database.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tabel;
using tabel::test::FreshDatabase;
using tabel::test::MessageLog;
using tabel::test::Started;

namespace {

// The only controls whose enabled state `loginRoles` reads. A name in a row's disabled list that
// is missing here can never show up in `seenDisabled`, so that row would fail.
const QStringList kRegisterControls = {
    u"Button1"_qs, u"Button2"_qs, u"Button3"_qs, u"Button4"_qs, u"Button5"_qs, u"Button6"_qs, u"Button7"_qs,
    u"Button8"_qs, u"RadioButton1"_qs, u"RadioButton2"_qs, u"RadioButton3"_qs, u"RadioButton4"_qs,
    u"CBox1"_qs, u"DateT"_qs, u"DBGrid2"_qs, u"N2"_qs, u"N11"_qs, u"N7"_qs, u"N5"_qs, u"NCalendar"_qs,
    // "Табель": the sheets, the month close, the history of changes.
    u"N9"_qs, u"N13"_qs, u"N14"_qs, u"N15"_qs, u"N17"_qs, u"N23"_qs, u"N24"_qs, u"N25"_qs};
// The month sheets under "Табель" stay the administrator's.
const QStringList kSheets = {u"N9"_qs, u"N13"_qs, u"N14"_qs, u"N15"_qs, u"N17"_qs, u"N23"_qs};

} // namespace

class TestApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loginRoles_data();
    void loginRoles();
    void wrongCodeKeepsTheDialog();
    void connectionFailureEndsBeforeLogin();
    void captionCarriesTheBuildStamp();
    void outdatedProgramEnds();
    void outdatedProgramEndsEvenIfNobodyAnswers();
    void closingAWindowReturnsTheRegisterToToday();
    void escapeEndsTheProgram();
    void databaseErrorsAreShownAndTheWindowStays();
    void startupTimings();
};

// Each row gives the code typed, the controls expected disabled and the application_name the
// server should report while the register is shown. Both lists are sorted before they are
// compared, so their order does not matter.
void TestApp::loginRoles_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<QString>("activityName"); // the connection in pg_stat_activity
    QTest::newRow("administrator") << "5306" << QStringList{} << "tabel (administrator)";
    // The blanks around the code must not matter: `loginRoles` compares `role()` with the trimmed
    // code.
    QTest::newRow("administrator, long code, blanks") << " 61730482 " << QStringList{} << "tabel (administrator)";
    // "Табель" itself opens for every role: each sees the months' state
    // ("Закрытие месяца", N24); the analyst reads the history of changes
    // (N25) too.
    QTest::newRow("analyst") << "vatrik"
                             << QStringList{u"Button1"_qs, u"Button2"_qs, u"Button3"_qs, u"RadioButton1"_qs,
                                            u"RadioButton2"_qs, u"RadioButton3"_qs, u"RadioButton4"_qs, u"CBox1"_qs,
                                            u"Button8"_qs, u"DBGrid2"_qs, u"DateT"_qs, u"N2"_qs, u"NCalendar"_qs}
                                    + kSheets
                             << "tabel (analyst)";
    QTest::newRow("foremen") << "plobend"
                             << QStringList{u"Button2"_qs, u"Button3"_qs, u"N2"_qs, u"N25"_qs, u"NCalendar"_qs} + kSheets
                             << "tabel (foremen)";
    QTest::newRow("storekeeper") << "trovu"
                                 << QStringList{u"Button1"_qs, u"Button2"_qs, u"Button3"_qs, u"N2"_qs, u"N25"_qs, u"NCalendar"_qs}
                                        + kSheets
                                 << "tabel (storekeeper)";
}

// The backend pid is read from the program's own connection before login. That way the side
// connection can look up the same session in pg_stat_activity, both before login (plain "tabel")
// and while the register is up.
void TestApp::loginRoles()
{
    QFETCH(QString, code);
    QFETCH(QStringList, disabled);
    QFETCH(QString, activityName);
    Started s(FreshDatabase::WithDemo);
    MessageLog log;
    QVERIFY(s.startAtLogin());
    const QVariant pid = s.shell.database().scalar(u"select pg_backend_pid()"_qs);
    const auto nameSeen = [&] {
        return s.fresh.side()
            .scalar(u"select application_name from pg_stat_activity where pid = :pid"_qs, {{u"pid"_qs, pid}})
            .toString();
    };
    QCOMPARE(nameSeen(), u"tabel"_qs);
    QStringList seenDisabled;
    bool shown = false;
    int shift = 0, shiftAfterCtrl2 = 0;
    QString nameAtWork;
    // Runs when the register comes up modal during `login()`. The callback must reject the window
    // itself. Closing the register ends the program, so `ends` is expected to be 1 afterwards.
    test::whenModal([&](QWidget* modal) {
        shown = modal == s.shell.mainWindow() && !s.shell.loginDialog()->isVisible();
        nameAtWork = nameSeen();
        shift = s.shell.shiftRegister().curSmena();
        // The shift's key does no more than its button may.
        QApplication::setActiveWindow(modal);
        QWidget* focus = QApplication::focusWidget();
        // The key goes to whatever holds the focus, or to the window if nothing does, as a real
        // keypress would.
        QTest::keyClick(focus ? focus : modal, Qt::Key_2, Qt::ControlModifier);
        shiftAfterCtrl2 = s.shell.shiftRegister().curSmena();
        for (const QString& name : kRegisterControls) {
            if (!s.shell.mainWindow()->isControlEnabled(name))
                seenDisabled << name;
        }
        s.shell.mainWindow()->reject();
    });
    s.shell.login(code);
    QVERIFY(shown);
    QCOMPARE(shift, 1);
    // Ctrl+2 may change the shift only where the role's RadioButton2 is enabled. For example, the
    // analyst row disables it and so expects shift 1, while the foremen row expects 2.
    QCOMPARE(shiftAfterCtrl2, disabled.contains(u"RadioButton2"_qs) ? 1 : 2);
    seenDisabled.sort();
    disabled.sort();
    QCOMPARE(seenDisabled, disabled);
    QCOMPARE(s.shell.role(), code.trimmed());
    // The role, never the code: the code is the operator's password.
    QCOMPARE(nameAtWork, activityName);
    QVERIFY(log.shown().isEmpty());
    QCOMPARE(s.ends, 1); // closing the register ends the program
    // Struck-out records stay out of the register for every role.
    QCOMPARE(s.shell.dataModule().smena(1).param(u"ok"_qs).toString(), u"ta"_qs);
}

// Three wrong codes are tried: an empty one, a valid role name in the wrong case and a valid code
// with a trailing letter. The log is cleared before each code, so every attempt must show exactly
// one error box by itself. After each one the dialog stays open, the menu item N11 stays disabled
// and the program never ends.
void TestApp::wrongCodeKeepsTheDialog()
{
    Started s;
    MessageLog log;
    QVERIFY(s.startAtLogin());
    for (const QString& code : {u""_qs, u"VATRIK"_qs, u"5306x"_qs}) {
        log.clear();
        s.shell.login(code);
        QCOMPARE(log.shown().size(), 1);
        QCOMPARE(log.shown()[0].text, u"Введены неверные данные."_qs);
        QCOMPARE(log.shown()[0].caption, u"Ошибка"_qs);
        QCOMPARE(int(log.shown()[0].icon), int(msg::Icon::Error));
        QVERIFY(s.shell.loginDialog()->isVisible());
        QVERIFY(!s.shell.mainWindow()->isControlEnabled(u"N11"_qs));
    }
    QCOMPARE(s.ends, 0);
}

// `Started` is not used here because its fresh database would connect. These settings use the test
// server's socket directory with a database that does not exist. `start()` fails with one message
// box and never creates the login dialog.
void TestApp::connectionFailureEndsBeforeLogin()
{
    MessageLog log;
    ConnectionSettings bad;
    bad.database = u"no_such_plant"_qs;
    bad.server = test::socketDir();
    Shell shell(bad, test::kTestStamp);
    QVERIFY(!shell.start());
    QVERIFY(shell.ending());
    QCOMPARE(log.shown().size(), 1);
    QCOMPARE(log.shown()[0].text, u"Подключение к БД отсутсвует!!!"_qs);
    QCOMPARE(log.shown()[0].caption, u"Ошибка!"_qs);
    QVERIFY(!shell.loginDialog());
}

// `kTestStamp` {20261015, 50000} appears in the caption as date.time. The version check is
// repeated every 30000 ms, and its first run writes the stamp into an empty version table.
void TestApp::captionCarriesTheBuildStamp()
{
    Started s;
    MessageLog log;
    QVERIFY(s.startAtLogin());
    QCOMPARE(s.shell.loginDialog()->windowTitle(), u"Авторизация (build: 20261015.50000)"_qs);
    QVERIFY(s.shell.mainWindow()->versionTimer()->isActive());
    QCOMPARE(s.shell.mainWindow()->versionTimer()->interval(), 30000);
    // The first check recorded this build in the empty version table.
    QCOMPARE(s.fresh.side().scalar(u"select d from accounts_dep.ver"_qs).toInt(), test::kTestStamp.date);
}

// The stored row has the same date as `kTestStamp` and a time one higher (50001 against 50000), so
// the database counts as newer than this build. Starting then shows the error once, ends the
// program once and leaves the dialog's end timer running. The stored row is not overwritten.
void TestApp::outdatedProgramEnds()
{
    Started s;
    s.fresh.side().exec(u"insert into accounts_dep.ver (d, t) values (20261015, 50001)"_qs);
    MessageLog log;
    QVERIFY(s.startAtLogin());
    QCOMPARE(log.texts(), QStringList{u"Версия программы не соответсвует БД! Запустите программу через 5 мин."_qs});
    QCOMPARE(log.shown()[0].caption, u"Ошибка"_qs);
    QCOMPARE(s.ends, 1);
    QVERIFY(s.shell.loginDialog()->endTimer()->isActive());
    // The newer client's stamp stays.
    QCOMPARE(s.fresh.side().scalar(u"select t from accounts_dep.ver"_qs).toInt(), 50001);
}

// The message box is left unanswered, and the end handler is replaced so it records the elapsed
// time and closes whatever modal is open. The ending must arrive 4.5 to 7 seconds after the check,
// so it comes from a timer and not from an answer. The stored date 20261016 is one day later than
// the build's date.
void TestApp::outdatedProgramEndsEvenIfNobodyAnswers()
{
    Started s;
    QVERIFY(s.shell.start());
    s.fresh.side().exec(u"insert into accounts_dep.ver (d, t) values (20261016, 0)"_qs);
    QString boxText;
    test::whenModal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            boxText = box->text(); // and leave it open
    });
    QElapsedTimer clock;
    qint64 endedAfter = -1;
    s.shell.setEndHandler([&] {
        endedAfter = clock.elapsed();
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    clock.start();
    s.shell.versionCheck(); // as the 30-second timer runs it
    QCOMPARE(boxText, kOutdatedText);
    QVERIFY2(endedAfter >= 4500 && endedAfter <= 7000, qPrintable(QString::number(endedAfter)));
}

// Return in the date box applies the date three days back to shift 1's query. After a child dialog
// is shown and accepted, the date box must be back at today and the register must hold today's
// demo rows.
void TestApp::closingAWindowReturnsTheRegisterToToday()
{
    Started s(FreshDatabase::WithDemo);
    MessageLog log;
    QVERIFY(s.startAtLogin());
    QDate shownAfterChild;
    int rowsToday = -1;
    test::whenModal([&](QWidget*) {
        MainWindow* w = s.shell.mainWindow();
        auto* date = w->findChild<QDateEdit*>(u"DateT"_qs);
        date->setDate(QDate::currentDate().addDays(-3));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(date, &enter);
        QCOMPARE(s.shell.dataModule().smena(1).param(u"data"_qs).toDate(), QDate::currentDate().addDays(-3));
        QDialog child(w);
        test::whenModal([](QWidget* m) { static_cast<QDialog*>(m)->accept(); });
        showModal(&child, w);
        shownAfterChild = date->date();
        rowsToday = s.shell.dataModule().smena(1).rowCount();
        w->reject();
    });
    s.shell.login(u"5306"_qs);
    QCOMPARE(shownAfterChild, QDate::currentDate());
    QVERIFY(rowsToday > 0); // the demo plant works today
    QVERIFY(log.shown().isEmpty());
}

// Escape on the register closes it, and that closing ends the program just once.
void TestApp::escapeEndsTheProgram()
{
    Started s;
    MessageLog log;
    QVERIFY(s.startAtLogin());
    test::whenModal([&](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    s.shell.login(u"5306"_qs);
    QVERIFY(!s.shell.mainWindow()->isVisible());
    QCOMPARE(s.ends, 1);
}

// The table is renamed behind the program's back after login, so Button8's read fails. The failure
// must appear as exactly one error box naming the table, and the register must stay open.
void TestApp::databaseErrorsAreShownAndTheWindowStays()
{
    Started s;
    MessageLog log;
    QVERIFY(s.startAtLogin());
    bool stillOpen = false;
    test::whenModal([&](QWidget* w) {
        s.fresh.side().exec(u"alter table accounts_dep.smena rename to smena_gone"_qs);
        QTest::mouseClick(s.shell.mainWindow()->button(u"Button8"_qs), Qt::LeftButton);
        stillOpen = w->isVisible();
        static_cast<QDialog*>(w)->reject();
    });
    s.shell.login(u"5306"_qs);
    QVERIFY(stillOpen);
    QCOMPARE(log.shown().size(), 1);
    QVERIFY2(log.shown()[0].text.contains(u"smena"_qs), qPrintable(log.shown()[0].text));
    QCOMPARE(int(log.shown()[0].icon), int(msg::Icon::Error));
}

// The statements are counted from just before login until the register shows. Counting from that
// point leaves the statements run by the start and the login dialog out of the total.
void TestApp::startupTimings()
{
    Started s(FreshDatabase::WithDemo);
    MessageLog log;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(s.startAtLogin());
    const qint64 toLogin = clock.elapsed();
    qint64 toRegister = -1;
    int statements = -1;
    const int before = s.shell.database().statementCount();
    clock.restart();
    test::whenModal([&](QWidget* w) {
        toRegister = clock.elapsed();
        statements = s.shell.database().statementCount() - before;
        static_cast<QDialog*>(w)->reject();
    }, 5000);
    s.shell.login(u"5306"_qs);
    qInfo("start to login dialog: %lld ms; login to register: %lld ms (%d statements)", toLogin, toRegister, statements);
    // Four register queries, each prepared once per connection, the role
    // told to the server for the closed months and the history, today's day
    // in the plant's calendar, and the connection's new name in
    // pg_stat_activity.
    QVERIFY2(statements <= 13, qPrintable(QString::number(statements)));
}

QTEST_MAIN(TestApp)
#include "tst_app.moc"
