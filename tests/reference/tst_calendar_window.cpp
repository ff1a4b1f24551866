/*
 * Drives the 2026 production calendar window against a test plant database, checking its month
 * grids, the day line, the totals and the file import. Each test registers a handler with onWindow
 * before window.open, which blocks while the dialog is shown. The handler makes all the checks
 * inside, and the ran flag proves that it was reached.
 */
#include "reference/calendar_window.h"
#include "support/gui.h"
#include "support/plant.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCharFormat>

using namespace tabel;
using test::MessageLog;
using test::Plant;

namespace {

bool shownRed(CalendarWindow& w, const QDate& d)
{
    // A day counts as off when its month grid paints it with a red foreground; any other colour,
    // including none set, counts as working.
    return w.monthGrid(d.month())->dateTextFormat(d).foreground().color() == QColor(Qt::red);
}

void press(QWidget* w, int key)
{
    // Only a key press is sent, straight to the widget and without a release; the test relies on
    // the grid acting on the press alone.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
}

} // namespace

class TestCalendarWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTogglesAndCounts();
    void importsAGoodFileAndRefusesABrokenOne();
};

// A year at a glance: weekends and holidays red, a click or Space turns a
// day, the line below says why a day is off, the totals follow.
void TestCalendarWindow::showsTogglesAndCounts()
{
    Plant plant;
    CalendarWindow window(plant.db, nullptr);
    bool ran = false;
    test::onWindow(u"FormCalendar"_qs, [&](QDialog* w) {
        QCOMPARE(w->windowTitle(), u"Производственный календарь"_qs);
        QCOMPARE(w->findChild<QSpinBox*>(u"SpinYear"_qs)->value(), 2026);
        QCOMPARE(w->findChild<QSpinBox*>(u"SpinYear"_qs)->accessibleName(), u"Год"_qs);
        QVERIFY(shownRed(window, QDate(2026, 11, 4)));
        QVERIFY(shownRed(window, QDate(2026, 11, 28)));
        QVERIFY(!shownRed(window, QDate(2026, 11, 27)));
        auto* totals = w->findChild<QLabel*>(u"LabelTotals"_qs);
        // Without the decree's transfers: 251 days, 5 of them shortened.
        QCOMPARE(totals->text(), CalendarWindow::totalsText(2026, WorkNorm{251, 2003}));

        // Saturday the 28th worked, by the keyboard: chosen, then Space.
        QCalendarWidget* november = window.monthGrid(11);
        november->setFocus();
        november->setSelectedDate(QDate(2026, 11, 28));
        press(november->findChild<QTableView*>(), Qt::Key_Space);
        QVERIFY(!shownRed(window, QDate(2026, 11, 28)));
        // Friday the 27th off as a transfer, by a click.
        w->findChild<QComboBox*>(u"cb_reason"_qs)->setCurrentIndex(0);
        window.toggle(QDate(2026, 11, 27));
        QVERIFY(shownRed(window, QDate(2026, 11, 27)));
        QCOMPARE(w->findChild<QLabel*>(u"LabelDay"_qs)->text(), u"27.11.2026, пятница: нерабочий день — перенос"_qs);
        // The totals are unchanged: the worked Saturday adds one day and the Friday off removes
        // one, so the norm stays at 251 days and 2003 hours.
        QCOMPARE(totals->text(), CalendarWindow::totalsText(2026, WorkNorm{251, 2003}));
        // Each toggled day is a row of its own, so the worked Saturday and the transfer make two.
        QCOMPARE(plant.count(u"select count(*) from accounts_dep.work_calendar"_qs), 2);

        // A plant holiday on Monday the 30th.
        w->findChild<QComboBox*>(u"cb_reason"_qs)->setCurrentIndex(1);
        window.toggle(QDate(2026, 11, 30));
        QCOMPARE(w->findChild<QLabel*>(u"LabelDay"_qs)->text(),
                 u"30.11.2026, понедельник: нерабочий день — праздник предприятия"_qs);
        // One day fewer and eight hours fewer: 251 days and 2003 hours become 250 and 1995, which
        // matches 250 × 8 − 5 shortened hours.
        QCOMPARE(totals->text(), CalendarWindow::totalsText(2026, WorkNorm{250, 1995}));
        // Toggled twice, the 3rd ends as it began, and the day line then shows it as a shortened
        // working day of 7 hours.
        window.toggle(QDate(2026, 11, 3));
        window.toggle(QDate(2026, 11, 3));
        QCOMPARE(w->findChild<QLabel*>(u"LabelDay"_qs)->text(), u"03.11.2026, вторник: сокращённый рабочий день, 7 ч"_qs);
        ran = true;
    });
    window.open(2026);
    QVERIFY(ran);
}

void TestCalendarWindow::importsAGoodFileAndRefusesABrokenOne()
{
    Plant plant;
    CalendarWindow window(plant.db, nullptr);
    MessageLog log;
    QFile good(QFINDTESTDATA("../data/calendar_2026.xml"));
    QVERIFY(good.open(QIODevice::ReadOnly));
    QByteArray xml = good.readAll();
    QTemporaryDir dir;
    const QString brokenPath = dir.filePath(u"2026.xml"_qs);
    {
        QFile broken(brokenPath);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The broken copy changes one day's type to x and drops its f attribute; the good file
        // stays as it is for the second import.
        broken.write(QByteArray(xml).replace("<day d=\"12.31\" t=\"1\" f=\"01.04\"/>", "<day d=\"12.31\" t=\"x\"/>"));
    }
    bool ran = false;
    test::onWindow(u"FormCalendar"_qs, [&](QDialog* w) {
        QVERIFY(!window.importFrom(brokenPath));
        QCOMPARE(log.shown().size(), 1);
        QCOMPARE(log.shown().first().icon, msg::Icon::Error);
        // The error names both the line number and the element as found in the file.
        QVERIFY2(log.shown().first().text.contains(u"строка 34: <day d=\"12.31\" t=\"x\"/> — тип дня t должен быть 1, 2 или 3"_qs),
                 qPrintable(log.shown().first().text));
        // Nothing from the broken file was written, so the import is all or nothing.
        QCOMPARE(plant.count(u"select count(*) from accounts_dep.work_calendar"_qs), 0);
        log.clear();

        QVERIFY(window.importFrom(good.fileName()));
        QCOMPARE(log.texts(), QStringList{u"Календарь 2026 г. загружен: отмеченных дней — 8."_qs});
        // The window was opened on 2027, yet the totals and grids checked here are for 2026, the
        // year of the imported file.
        QCOMPARE(w->findChild<QLabel*>(u"LabelTotals"_qs)->text(), CalendarWindow::totalsText(2026, WorkNorm{247, 1972}));
        QVERIFY(shownRed(window, QDate(2026, 12, 31)));
        QVERIFY(shownRed(window, QDate(2026, 1, 9)));
        ran = true;
    });
    window.open(2027);
    QVERIFY(ran);
}

QTEST_MAIN(TestCalendarWindow)
#include "tst_calendar_window.moc"
