/*
 * Drives the program's shift-entry windows through scripted dialogs, then checks what reached the
 * register and the database. Each test seeds a fresh database and registers handlers with
 * test::whenModal and test::onWindow for the windows it expects. It then calls login, and the
 * handlers run in the order that button clicks open their windows. Handlers only store strings and
 * counts in captured locals, and the comparisons run after login returns. A handler for a list or
 * input window must be registered before the click that opens it, because that click blocks until
 * the window closes.
 */
#include "started_program.h"
#include "data/calendar_store.h"
#include "reference/reference_list.h"
#include "register/value_input_dialog.h"
#include "support/gui.h"
#include "support/test_database.h"
#include "widgets/digits_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tabel;
using tabel::test::FreshDatabase;
using tabel::test::MessageLog;
using tabel::test::Started;
using tabel::test::buttonOf;

namespace {

// Seeds two workers (ids 1 and 2) and one operation, 30, tied to product 1001 and operation type
// 20, with a norm price of 2.00. The tests pick these ids from the lists, and the expected sums
// are built on that price.
const QString kSeed = uR"(
    insert into accounts_dep.person (id, fio) values (1, 'Андреев А.А.'), (2, 'Борисов Б.Б.');
    insert into cmn_classifier.item (id, s_caption) values (101, 'Стеллажи');
    insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, massa, id_class_item) values (1001, 'Стеллаж СТ-1', 12.5, 101);
    insert into accounts_dep.vid_oper (id, vid) values (20, 'Сварка');
    insert into accounts_dep.oper (id, vid, naimen, i_id) values (30, 20, 0, 1001);
    insert into accounts_dep.norm (o_id, norma, price) values (30, 10, 2.00);
)"_qs;

// Picks the row whose `field` is `value` in the reference list `name` as
// soon as it comes up, and presses "Выбрать".
void pickIn(const QString& name, const QString& field, const QVariant& value)
{
    // Only registers the handler; the list opens later, when the caller clicks the button bound to
    // it, so this call must come before that click.
    test::onWindow(name, [field, value](QDialog* d) {
        auto* list = qobject_cast<ReferenceList*>(d);
        QVERIFY(list);
        // QVERIFY inside a lambda returns from the lambda only, so a failed lookup skips the click
        // instead of ending the test function.
        QVERIFY(list->rows().locate(field, value));
        list->button(u"Button2"_qs)->click();
    });
}

// The widget type defaults to QLineEdit; findChild yields null when no child has that name and
// type.
template <typename T = QLineEdit>
T* box(QWidget* w, const QString& name)
{
    return w->findChild<T*>(name);
}

} // namespace

// Each slot builds its own Started program on kSeed, so no state passes from one scenario to the
// next.
class TestShiftEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typicalEvent();
    void helperSectionRules();
    void dayOffPriceFollowsTheCalendar();
};

// The office's typical event from the login on: shift 2, "Добавить", the
// worker and the operation from their lists, quantity, rejects, hours,
// "Запись"; then a helper with his hours, "Сохранить"; then the
// helper's line deleted from the register.
void TestShiftEntry::typicalEvent()
{
    Started s(kSeed);
    MessageLog log;
    QVERIFY(s.startAtLogin());

    QString savedLine, helperLine, accessibleNames;
    int linesAfterDelete = -1;
    test::whenModal(u"Form1"_qs, [&](QWidget* main) {
        // The guard rejects the main window on every way out of the lambda, including an early
        // return from a failed QVERIFY, so login below always gets its modal loop back.
        const auto end = qScopeGuard([&] { s.shell.mainWindow()->reject(); });
        // Selects shift 2, the shift that the h_tabel queries at the end look up.
        box<QRadioButton>(main, u"RadioButton2"_qs)->click();
        // Holds a reference to the register's live query, so later reads see the rows as they
        // stand after each save or delete.
        ResultSet& reg = s.shell.shiftRegister().curQuery();

        test::onWindow(u"Form11"_qs, [&](QDialog* dialog) {
            // Picks worker 1 from the worker list Form5, which Button3 opens.
            pickIn(u"Form5"_qs, u"id"_qs, 1);
            buttonOf(dialog, u"Button3"_qs)->click();
            // Picks operation 30 from Form4, which Button4 opens.
            pickIn(u"Form4"_qs, u"id"_qs, 30);
            buttonOf(dialog, u"Button4"_qs)->click();
            // log collects every message box shown; an empty log means neither pick raised one,
            // and on failure the collected texts are printed.
            QVERIFY2(log.texts().isEmpty(), qPrintable(log.texts().join(u'\n')));
            QCOMPARE(box(dialog, u"Edit1"_qs)->text(), u"Андреев А.А."_qs);
            QCOMPARE(box(dialog, u"Edit2"_qs)->text(), u"Стеллаж СТ-1; Сварка; Готовая продукция"_qs);
            QVERIFY(!box(dialog, u"Edit5"_qs)->isEnabled());
            // Joins the accessible names of the four input fields with '|' so they can be compared
            // in one go after login.
            for (const QString& name : {u"Edit3"_qs, u"Edit4"_qs, u"Edit6"_qs, u"Edit5"_qs})
                accessibleNames += box(dialog, name)->accessibleName() + u'|';
            // Keys other than digits do not get in.
            box(dialog, u"Edit3"_qs)->clear();
            // Typing "1x0,0" key by key leaves "100", the quantity the saved line is expected to
            // show.
            test::typeText(box(dialog, u"Edit3"_qs), u"1x0,0"_qs);
            box(dialog, u"Edit4"_qs)->setText(u"10"_qs);
            box(dialog, u"Edit6"_qs)->setText(u"8"_qs);
            buttonOf(dialog, u"Button1"_qs)->click();
            QVERIFY2(log.texts().isEmpty(), qPrintable(log.texts().join(u'\n')));
            QVERIFY(!box(dialog, u"Edit3"_qs)->isEnabled()); // the saved position is locked
            // After the save, the register holds worker 1's line; its fields are gathered for the
            // comparison after login.
            QVERIFY(reg.locate(u"w_id"_qs, 1));
            savedLine = u"%1 %2 %3 %4 %5"_qs.arg(reg.value(u"fio"_qs).toString(), reg.value(u"kol_vo"_qs).toString(),
                                                 reg.value(u"brak"_qs).toString(), reg.value(u"summa"_qs).toString(),
                                                 reg.value(u"ok"_qs).toString());

            // A helper who worked 4 of the 8 hours.
            box<QCheckBox>(dialog, u"CheckBox1"_qs)->click();
            // Ticking CheckBox1 on a position saved with 8 hours enables Button5 for adding
            // helpers.
            QVERIFY(buttonOf(dialog, u"Button5"_qs)->isEnabled());
            // Button5 opens the worker list. Picking worker 2 there opens the value input Form132,
            // so its handler, which types his 4 hours, is set before the pick.
            test::onWindow(u"Form5"_qs, [&](QDialog* list) {
                test::onWindow(u"Form132"_qs, [](QDialog* input) {
                    test::typeText(box(input, u"Edit1"_qs), u"4"_qs);
                    buttonOf(input, u"Button1"_qs)->click();
                });
                auto* workers = qobject_cast<ReferenceList*>(list);
                QVERIFY(workers->rows().locate(u"id"_qs, 2));
                workers->button(u"Button2"_qs)->click();
            });
            buttonOf(dialog, u"Button5"_qs)->click();
            // After the pick, the position's entry lists exactly one helper.
            QCOMPARE(s.shell.positionDialog()->entry().helpers().rowCount(), 1);
            QVERIFY(buttonOf(dialog, u"Button6"_qs)->isEnabled());
            buttonOf(dialog, u"Button6"_qs)->click(); // saves and closes
        });
        buttonOf(main, u"Button1"_qs)->click();
        QVERIFY(!s.shell.positionDialog()->isVisible());
        QVERIFY2(log.texts().isEmpty(), qPrintable(log.texts().join(u'\n')));

        // Looks up the helper's line only when the register shows today's date; otherwise the
        // lambda returns here, and helperLine and linesAfterDelete keep their initial empty string
        // and -1.
        if (QDate::currentDate() != reg.param(u"data"_qs).toDate())
            return;
        // The helper's row in the register is keyed by his worker id, 2.
        QVERIFY(reg.locate(u"w_id"_qs, 2));
        helperLine = u"%1 %2 %3"_qs.arg(reg.value(u"fio"_qs).toString(), reg.value(u"vid"_qs).toString(),
                                        reg.value(u"summa"_qs).toString());
        // "Удалить" on the helper's line, answered Yes.
        buttonOf(main, u"Button3"_qs)->click();
        // After the delete, one row is expected to remain: worker 1's.
        linesAfterDelete = reg.rowCount();
    });
    // Starts the program at login with code 5306; the handlers above run inside this call, and the
    // checks below read what they left.
    s.shell.login(u"5306"_qs);

    QCOMPARE(accessibleNames, u"Кол-во|Брак|Время|Цвет|"_qs);
    // On a day off the register opens with "Выходной" checked:
    // the piece price is doubled, and so is the helper's share.
    const bool dayOff = CalendarStore(s.fresh.side()).isDayOff(QDate::currentDate());
    // Worker 1 has quantity 100 and rejects 10. 180.00 equals (100 − 10) × 2.00 at the seeded
    // price, and 360.00 is twice that.
    QCOMPARE(savedLine, dayOff ? u"Андреев А.А. 100 10 360.00 no"_qs : u"Андреев А.А. 100 10 180.00 no"_qs);
    QCOMPARE(helperLine, dayOff ? u"Борисов Б.Б. Подсобный рабочий 126.00"_qs : u"Борисов Б.Б. Подсобный рабочий 63.00"_qs);
    QCOMPARE(linesAfterDelete, 1);
    // The delete confirmation is the only text in the log, so no other message was shown along the
    // way.
    QCOMPARE(log.texts(), QStringList{u"Удалить позицию из списка?"_qs});
    Database& db = s.fresh.side();
    // Only the worker's shift row is left once the helper's line has been deleted.
    QCOMPARE(db.scalar(u"select count(*) from accounts_dep.smena"_qs).toInt(), 1);
    // The column name is d followed by today's day of the month. Worker 1 has his 8 hours there on
    // shift 2, and the deleted helper has 0.
    QCOMPARE(db.scalar(u"select d%1 from accounts_dep.h_tabel where w_id = 1 and smena = 2"_qs.arg(QDate::currentDate().day()))
                 .toInt(),
             8);
    QCOMPARE(db.scalar(u"select d%1 from accounts_dep.h_tabel where w_id = 2 and smena = 2"_qs.arg(QDate::currentDate().day()))
                 .toInt(),
             0);
}

// The helper section opens only on a saved position with hours; hours of 0
// are refused in the value input; "Новый" asks about helpers not saved
// and drops them on "No"; an incomplete position writes nothing.
void TestShiftEntry::helperSectionRules()
{
    Started s(kSeed);
    MessageLog log;
    QVERIFY(s.startAtLogin());
    QStringList told;
    int listedBeforeNew = -1;
    test::whenModal(u"Form1"_qs, [&](QWidget* main) {
        // As in typicalEvent, the guard hands control back to login however the lambda ends.
        const auto end = qScopeGuard([&] { s.shell.mainWindow()->reject(); });
        test::onWindow(u"Form11"_qs, [&](QDialog* dialog) {
            auto* helpers = box<QCheckBox>(dialog, u"CheckBox1"_qs);
            // CheckBox1 stays disabled until a position has been saved.
            QVERIFY(!helpers->isEnabled());
            buttonOf(dialog, u"Button1"_qs)->click(); // nothing chosen yet
            pickIn(u"Form5"_qs, u"id"_qs, 1);
            buttonOf(dialog, u"Button3"_qs)->click();
            pickIn(u"Form4"_qs, u"id"_qs, 30);
            buttonOf(dialog, u"Button4"_qs)->click();
            box(dialog, u"Edit3"_qs)->setText(u"10"_qs);
            buttonOf(dialog, u"Button1"_qs)->click(); // saved with 0 hours
            // Saving alone enables CheckBox1, whether or not the position has hours.
            QVERIFY(helpers->isEnabled());
            helpers->click(); // refused: no hours to share
            QVERIFY(!helpers->isChecked());
            // With the tick refused, Button5 stays disabled.
            QVERIFY(!buttonOf(dialog, u"Button5"_qs)->isEnabled());

            // The same position again with hours, after "Новый".
            buttonOf(dialog, u"Button8"_qs)->click();
            // After Button8, the dialog's title marks it as a new position again.
            QCOMPARE(dialog->windowTitle(), u"Заведение новой позиции (11)"_qs);
            pickIn(u"Form5"_qs, u"id"_qs, 1);
            buttonOf(dialog, u"Button3"_qs)->click();
            pickIn(u"Form4"_qs, u"id"_qs, 30);
            buttonOf(dialog, u"Button4"_qs)->click();
            box(dialog, u"Edit3"_qs)->setText(u"10"_qs);
            box(dialog, u"Edit6"_qs)->setText(u"8"_qs);
            // Clears Edit5 through its DigitsEdit type before the save.
            box<DigitsEdit>(dialog, u"Edit5"_qs)->setText(u""_qs);
            buttonOf(dialog, u"Button1"_qs)->click(); // same worker, operation, date, shift: a duplicate
            // The refused save leaves Button1 enabled for another try.
            QVERIFY(buttonOf(dialog, u"Button1"_qs)->isEnabled());
            // Deletes the first save's shift row through the program's own connection, so the same
            // position can save on the retry.
            s.shell.database().exec(u"delete from accounts_dep.smena"_qs);
            buttonOf(dialog, u"Button1"_qs)->click();
            // With 8 hours saved, the tick now holds and enables Button5.
            helpers->click();
            QVERIFY(buttonOf(dialog, u"Button5"_qs)->isEnabled());

            // 0 hours for a helper: refused, the list stays for another choice.
            test::onWindow(u"Form5"_qs, [&](QDialog* list) {
                auto* workers = qobject_cast<ReferenceList*>(list);
                QVERIFY(workers->rows().locate(u"id"_qs, 2));
                test::onWindow(u"Form132"_qs, [](QDialog* input) {
                    test::typeText(box(input, u"Edit1"_qs), u"0"_qs);
                    buttonOf(input, u"Button1"_qs)->click();
                });
                workers->button(u"Button2"_qs)->click();
                // The list is still visible after the refused 0, waiting for another choice.
                QVERIFY(list->isVisible());
                // More than a day has: refused the same way, with the range.
                test::onWindow(u"Form132"_qs, [](QDialog* input) {
                    test::typeText(box(input, u"Edit1"_qs), u"25"_qs);
                    buttonOf(input, u"Button1"_qs)->click();
                });
                workers->button(u"Button2"_qs)->click();
                QVERIFY(list->isVisible());
                test::onWindow(u"Form132"_qs, [](QDialog* input) {
                    test::typeText(box(input, u"Edit1"_qs), u"3"_qs);
                    buttonOf(input, u"Button1"_qs)->click();
                });
                // The value 3 is accepted, and the pick closes the list.
                workers->button(u"Button2"_qs)->click();
            });
            buttonOf(dialog, u"Button5"_qs)->click();
            // Only the 3-hour pick is expected in the list; the two refused entries added nothing.
            listedBeforeNew = s.shell.positionDialog()->entry().helpers().rowCount();
            // Queues "No" as the answer to the next question, the one Button8 asks about helpers
            // not saved.
            log.answerNext(false); // "Новый": not saved
            buttonOf(dialog, u"Button8"_qs)->click();
            // Taken here, before the handler ends, so told covers exactly the messages raised
            // inside this dialog.
            told = log.texts();
        });
        buttonOf(main, u"Button1"_qs)->click();
    });
    s.shell.login(u"5306"_qs);

    // Expects one message per refusal, in the order they came: empty fields, a tick with no hours,
    // the duplicate, helper hours of 0, then of 25, then the question from "Новый".
    QCOMPARE(told, (QStringList{u"Все поля должны быть заполнены!"_qs, u"Время должно быть больше 0"_qs,
                                u"Позиция с такими параметрами уже заведена!"_qs, u"Значение должно быть больше 0!"_qs,
                                u"В поле «Отработано (ч.)» можно ввести от 1 до 24 часов: больше 24 часов за день не бывает."_qs,
                                u"Данные о подсобных рабочих не сохранены. Сохранить?"_qs}));
    // The last message, the question about unsaved helpers, is shown with the warning icon.
    QCOMPARE(log.shown().last().icon, msg::Icon::Warning);
    QCOMPARE(listedBeforeNew, 1);
    Database& db = s.fresh.side();
    // Answering "No" dropped the 3-hour helper, so person_temp is empty.
    QCOMPARE(db.scalar(u"select count(*) from accounts_dep.person_temp"_qs).toInt(), 0);
    // Of the two saves, only the retry's row remains, since the first was deleted partway through.
    QCOMPARE(db.scalar(u"select count(*) from accounts_dep.smena"_qs).toInt(), 1);
}

// A position entered on 4 November 2026 gets the double price without
// anyone ticking "Выходной"; one on a Saturday worked by a transfer gets
// the plain price, and one on the Friday given for it the double.
void TestShiftEntry::dayOffPriceFollowsTheCalendar()
{
    Started s(kSeed);
    // Marks 28 and 27 November in work_calendar before the program starts; 4 November is not among
    // these rows.
    s.fresh.side().execScript(uR"(insert into accounts_dep.work_calendar (d_date, i_kind) values
        ('2026-11-28', 4), ('2026-11-27', 2);)"_qs);
    MessageLog log;
    QVERIFY(s.startAtLogin());
    struct Case {
        QDate date;
        bool dayOff;
        double price;
    };
    // Each case holds a date, the expected state of the main window's CBox1 after that date is
    // entered, and the price its shift row should carry: 4.0 is twice the 2.00 norm.
    const Case cases[] = {
        {QDate(2026, 11, 4), true, 4.0},
        {QDate(2026, 11, 28), false, 2.0},
        {QDate(2026, 11, 27), true, 4.0},
        {QDate(2026, 11, 26), false, 2.0},
    };
    QStringList seen;
    test::whenModal(u"Form1"_qs, [&](QWidget* main) {
        const auto end = qScopeGuard([&] { s.shell.mainWindow()->reject(); });
        auto* date = box<QDateEdit>(main, u"DateT"_qs);
        for (const Case& c : cases) {
            date->setDate(c.date);
            // Pressing Enter on the date edit makes the main window take the new date; CBox1 is
            // read right after it.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier);
            QApplication::sendEvent(date, &enter);
            seen << u"%1 %2"_qs.arg(c.date.toString(Qt::ISODate)).arg(box<QCheckBox>(main, u"CBox1"_qs)->isChecked());
            // Enters one position per date: worker 1, operation 30, quantity 10, 8 hours.
            test::onWindow(u"Form11"_qs, [&](QDialog* dialog) {
                pickIn(u"Form5"_qs, u"id"_qs, 1);
                buttonOf(dialog, u"Button3"_qs)->click();
                pickIn(u"Form4"_qs, u"id"_qs, 30);
                buttonOf(dialog, u"Button4"_qs)->click();
                box(dialog, u"Edit3"_qs)->setText(u"10"_qs);
                box(dialog, u"Edit6"_qs)->setText(u"8"_qs);
                buttonOf(dialog, u"Button1"_qs)->click();
            });
            buttonOf(main, u"Button1"_qs)->click();
        }
    });
    s.shell.login(u"5306"_qs);

    // Nothing was refused or asked on any of the four dates.
    QVERIFY2(log.texts().isEmpty(), qPrintable(log.texts().join(u'\n')));
    QStringList expected;
    for (const Case& c : cases) {
        // Built with the same format as seen, so both lists print the flag alike.
        expected << u"%1 %2"_qs.arg(c.date.toString(Qt::ISODate)).arg(c.dayOff);
        // Each date has exactly one smena row, so scalar reads that row's price.
        QCOMPARE(s.fresh.side().scalar(u"select cena from accounts_dep.smena where data = :d"_qs, {{u"d"_qs, c.date}}).toDouble(),
                 c.price);
    }
    QCOMPARE(seen, expected);
}

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot.
QTEST_MAIN(TestShiftEntry)
#include "tst_shift_entry.moc"
