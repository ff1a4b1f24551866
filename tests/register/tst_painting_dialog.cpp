/*
 * Walks the painting dialog end to end against a seeded database, from choosing the painter to the
 * saved record. The handler registered for the dialog's window does every step, while dialog.open
 * blocks until the dialog closes. A session lock taken on a side connection makes the painter
 * busy, as another workplace holding him would. Once open returns, the test checks the written
 * record, the emptied painting_temp table, the timesheet cell, the register's query and that the
 * painter lock is free again.
 */
#include "reference/worker_list.h"
#include "register/painting_dialog.h"
#include "register/share_chooser.h"
#include "support/gui.h"
#include "support/plant.h"
#include "timesheet/timesheet_locks.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tabel;

class TestPaintingDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paintingWalk();
};

// From "Покраска" to the saved record: the painter from the worker list
// (refused first while another workplace holds him), a share from the
// chooser, the hours, "Сохранить".
void TestPaintingDialog::paintingWalk()
{
    // Worker 2 has painting output (operation 32, type 2) over 6 hours, while worker 3 has only
    // welding, so the share chooser should offer exactly one row.
    test::Plant p(uR"(
        insert into accounts_dep.person (id, fio) values (1, 'Малярова М.М.'), (2, 'Андреев А.А.'), (3, 'Борисов Б.Б.');
        insert into cmn_classifier.item (id, s_caption) values (101, 'Стеллажи');
        insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, massa, id_class_item) values (1001, 'Стеллаж СТ-1', 12.5, 101);
        insert into accounts_dep.vid_oper (id, vid) values (1, 'Сварка');
        insert into accounts_dep.oper (id, vid, naimen, i_id) values (31, 1, 0, 1001), (32, 2, 0, 1001);
        insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time) values
            (2, 1001, 32, 12, 11, 1, '2026-12-09', 2, 7, 6),
            (3, 1001, 31, 5, 10, 0, '2026-12-09', 2, 0, 4);
    )"_qs);
    const QDate day(2026, 12, 9);
    ShiftRegister reg(p.dm);
    reg.setCurSmena(2);
    reg.load(day);
    WorkerList workers(p.dm);
    // The date provider always returns the seeded day, so the record and its cell land on that
    // date.
    PaintingDialog dialog(p.db, reg, [day] { return day; });
    // The painter button opens the worker list in painter mode, and pickPainter answers it by
    // searching for the name.
    dialog.setPainterChooser([&] { return workers.choose(WorkerList::Mode::ForPainter); });
    test::MessageLog log;

    const auto edit = [&](const QString& name) { return dialog.findChild<QLineEdit*>(name); };
    const auto label = [&](const QString& name) { return dialog.findChild<QLabel*>(name)->text(); };
    const auto pickPainter = [&] {
        // The modal handler is set up before the click, because the click opens the worker list
        // modally.
        test::whenModal(u"Form5"_qs, [&](QWidget*) {
            test::typeText(workers.searchBox(), u"Мал"_qs);
            QTest::keyClick(workers.searchBox(), Qt::Key_Return);
        });
        test::buttonOf(&dialog, u"Button3"_qs)->click();
    };

    bool walked = false;
    test::onWindow(u"Form33"_qs, [&](QDialog*) {
        QCOMPARE(dialog.windowTitle(), u"Оператор покраски"_qs);
        QCOMPARE(edit(u"Edit2"_qs)->text(), u"8"_qs);
        QCOMPARE(edit(u"Edit2"_qs)->accessibleName(), u"Отработано (ч.)"_qs);
        QVERIFY(!test::buttonOf(&dialog, u"Button5"_qs)->isEnabled());

        // While the side connection holds this lock, the first pick is refused with the busy
        // message and Edit1 stays empty.
        QVERIFY(tryLockSession(p.side(), kPainterLock, 1));
        pickPainter();
        QCOMPARE(log.texts(), QStringList{kPainterBusyText});
        QVERIFY(edit(u"Edit1"_qs)->text().isEmpty());
        unlockSession(p.side(), kPainterLock, 1);
        pickPainter();
        QCOMPARE(edit(u"Edit1"_qs)->text(), u"Малярова М.М."_qs);
        QVERIFY(test::buttonOf(&dialog, u"Button5"_qs)->isEnabled());

        int offered = -1;
        // The chooser reports how many output rows the store offered before Button1 takes the
        // current one as a share.
        test::whenModal(u"Form134"_qs, [&](QWidget* chooser) {
            offered = dialog.store().output().rowCount();
            test::buttonOf(chooser, u"Button1"_qs)->click();
        });
        test::buttonOf(&dialog, u"Button5"_qs)->click();
        QCOMPARE(offered, 1); // the welding is no painting
        QCOMPARE(dialog.store().shares().rowCount(), 1);
        // 120,00 is (11 pieces − 1 reject) × price 12, shown with a comma as the decimal
        // separator.
        QCOMPARE(edit(u"DBEdit1"_qs)->text(), u"120,00"_qs);
        QCOMPARE(label(u"Label5"_qs), u"24,00"_qs);
        // Label7 is Label5 times the hours: 24,00 × 8 = 192,00 here, and 24,00 × 6 = 144,00 after
        // the hours change below.
        QCOMPARE(label(u"Label7"_qs), u"192,00"_qs);
        QVERIFY(test::buttonOf(&dialog, u"Button5"_qs)->isEnabled());

        // The total follows the hours; letters never get in.
        edit(u"Edit2"_qs)->clear();
        test::typeText(edit(u"Edit2"_qs), u"6ч"_qs);
        QCOMPARE(edit(u"Edit2"_qs)->text(), u"6"_qs);
        QCOMPARE(label(u"Label7"_qs), u"144,00"_qs);

        // Pasted or missing hours: told, nothing saved, the dialog stays.
        for (const QString& hours : {u"6ч"_qs, QString()}) {
            log.clear();
            // setText skips the keystroke filter that dropped "ч" above, so the letters reach
            // validation. The total shows 0 both for them and for an empty field.
            edit(u"Edit2"_qs)->setText(hours);
            QCOMPARE(label(u"Label7"_qs), u"0"_qs);
            test::buttonOf(&dialog, u"Button1"_qs)->click();
            QCOMPARE(log.shown().size(), 1);
            QVERIFY(dialog.isVisible());
        }
        QVERIFY(log.texts().contains(u"Все поля должны быть заполнены!"_qs));
        // More hours than a day has: told with the range, the dialog stays.
        log.clear();
        edit(u"Edit2"_qs)->setText(u"25"_qs);
        test::buttonOf(&dialog, u"Button1"_qs)->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(log.texts(), QStringList{u"В поле «Отработано (ч.)» можно ввести от 0 до 24 часов: больше 24 часов за день не бывает."_qs});
        QCOMPARE(p.count(u"select count(*) from accounts_dep.smena where o_id = 7780"_qs), 0);
        edit(u"Edit2"_qs)->setText(u"6"_qs);
        // walked is set before the last click, because a successful save closes the dialog.
        walked = true;
        test::buttonOf(&dialog, u"Button1"_qs)->click();
    });
    dialog.open(ShareMode::Painting, nullptr);
    QVERIFY(walked);
    // cena holds the total for 6 hours, 144, and o_id 7780 marks the painting share line of
    // painter 1.
    QCOMPARE(p.scalar(u"select concat_ws('|', w_id, o_id, cena, time, smena, data) from accounts_dep.smena where o_id = 7780"_qs)
                 .toString(),
             u"1|7780|144|6|2|2026-12-09"_qs);
    QCOMPARE(p.count(u"select count(*) from accounts_dep.painting_temp"_qs), 0);
    // d9 is the ninth day's cell of painter 1 in shift 2, holding the 6 saved hours.
    QCOMPARE(p.count(u"select d9 from accounts_dep.h_tabel where w_id = 1 and smena = 2"_qs), 6);
    QVERIFY(reg.curQuery().locate(u"o_id"_qs, 7780)); // the register shows it
    // The painter is free again for any workplace.
    QVERIFY(tryLockSession(p.side(), kPainterLock, 1));
}

QTEST_MAIN(TestPaintingDialog)
#include "tst_painting_dialog.moc"
