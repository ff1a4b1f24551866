#include "maintenance_work/maintenance_card.h"
#include "maintenance_work/maintenance_register.h"
#include "maintenance_work/maintenance_store.h"
#include "reference/nom_group_list.h"
#include "reference/reference_list.h"
#include "reference/worker_list.h"
#include "spreadsheet/excel_export.h"
#include "support/gui.h"
#include "widgets/modal.h"
#include "support/maintenance_seed.h"
#include "support/plant.h"
#include "support/spreadsheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tabel;
using tabel::test::buttonOf;
using tabel::test::MessageLog;
using tabel::test::onNextCard;
using tabel::test::onWindow;
using tabel::test::Plant;

class TestMaintenanceWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void registerChangesDeletesAndReprices();
    void registerAddsThroughBothChoosers();
    void cardSaysItsGroupIsGone();
    void changeKeepsTheRecordsDayOff();
    void dayOffFollowsTheCalendar();
};

void TestMaintenanceWindows::registerChangesDeletesAndReprices()
{
    Plant plant(test::kMaintenanceSeed);
    WorkerList workers(plant.dm);
    NomGroupList groups(plant.dm, nullptr);
    MaintenanceRegister reg(plant.db, &workers, &groups, nullptr);
    MessageLog log;
    const QDate day(2026, 3, 11);

    onWindow(u"Form25"_qs, [&](QDialog*) {
        QCOMPARE(reg.windowTitle(), u"Хоз. работы (25)"_qs);
        QCOMPARE(reg.records().rowCount(), 3);
        QCOMPARE(reg.records().value(u"fio"_qs).toString(), u"Иванов И.И."_qs);

        // Change: the card shows the row; the sum follows the typed hours.
        onNextCard([&](QDialog* card) {
            QCOMPARE(card->objectName(), u"Form24"_qs);
            QCOMPARE(card->findChild<QLineEdit*>(u"Edit1"_qs)->text(), u"Иванов И.И."_qs);
            QCOMPARE(card->findChild<QLineEdit*>(u"Edit2"_qs)->text(), u"Болты"_qs);
            QVERIFY(!card->findChild<QCheckBox*>(u"CBox1"_qs)->isEnabled());
            auto* hours = card->findChild<QLineEdit*>(u"Edit6"_qs);
            hours->clear();
            test::typeText(hours, u"5"_qs);
            QCOMPARE(card->findChild<QLineEdit*>(u"DBEdit1"_qs)->text(), u"150"_qs);
            QCOMPARE(card->findChild<QLineEdit*>(u"DBEdit2"_qs)->text(), u"750"_qs);
            buttonOf(card, u"Button1"_qs)->click();
        });
        buttonOf(&reg, u"Button6"_qs)->click();
        QCOMPARE(plant.count(u"select cnt from accounts_dep.fatigue where id = 1"_qs), 5);
        QCOMPARE(plant.count(u"select d11 from accounts_dep.h_tabel where w_id = 1"_qs), 5);

        // Hours 0 are refused, nothing written.
        log.clear();
        onNextCard([&](QDialog* card) {
            card->findChild<QLineEdit*>(u"Edit6"_qs)->setText(u"0"_qs);
            buttonOf(card, u"Button1"_qs)->click();
            QVERIFY(card->isVisible());
            card->reject();
        });
        buttonOf(&reg, u"Button6"_qs)->click();
        QCOMPARE(log.texts(), QStringList{u"Нужно завести количество!"_qs});
        QCOMPARE(plant.count(u"select cnt from accounts_dep.fatigue where id = 1"_qs), 5);

        // Delete of the current row: the cell goes back to 0.
        log.clear();
        QVERIFY(reg.records().locate(u"id"_qs, 2));
        buttonOf(&reg, u"Button7"_qs)->click();
        QCOMPARE(log.texts(), QStringList{u"Удалить позицию из списка?"_qs});
        QCOMPARE(plant.count(u"select count(*) from accounts_dep.fatigue where id = 2"_qs), 0);
        QCOMPARE(plant.count(u"select d11 from accounts_dep.h_tabel where w_id = 2 and id_nom = 102"_qs), 0);
        QCOMPARE(reg.records().rowCount(), 2);

        // Average piecework of the month: worker 2 earns 200 in 8 h, at night
        // 20 % more.
        buttonOf(&reg, u"Button1"_qs)->click();
        QCOMPARE(plant.scalar(u"select price::text from accounts_dep.fatigue where id = 3"_qs).toString(), u"30.00"_qs);

        // The day-off box follows the operator's date and shows it.
        auto* dayOff = reg.findChild<QCheckBox*>(u"CBox1"_qs);
        QVERIFY(!dayOff->isChecked());
        reg.findChild<QDateEdit*>(u"DTPcker1"_qs)->setDate(QDate(2026, 3, 14));
        QVERIFY(dayOff->isChecked());
        QVERIFY(dayOff->font().bold());
        QVERIFY(reg.records().isEmpty());
        reg.findChild<QDateEdit*>(u"DTPcker1"_qs)->setDate(QDate(2026, 3, 16));
        QVERIFY(!dayOff->isChecked());
        QVERIFY(!dayOff->font().bold());
    });
    reg.open(day);

    // Opened on a Sunday work date, the box stays as it was.
    onWindow(u"Form25"_qs, [&](QDialog*) { QVERIFY(!reg.dayOff()); });
    reg.open(QDate(2026, 3, 15));
}

// "Добавить" on the register as the operator does it: the worker and the
// group from their lists, average piecework at night on a day off, hours;
// the record is priced, its timesheet cell filled and the register lists it.
void TestMaintenanceWindows::registerAddsThroughBothChoosers()
{
    Plant plant(test::kMaintenanceSeed);
    // The seed's records took their ids by hand.
    plant.seed(u"select setval(pg_get_serial_sequence('accounts_dep.fatigue', 'id'), 100)"_qs);
    WorkerList workers(plant.dm);
    NomGroupList groups(plant.dm, nullptr);
    MaintenanceRegister reg(plant.db, &workers, &groups, nullptr);
    MessageLog log;
    const auto pick = [](const QString& list, qint64 id, const QString& chooseButton) {
        onWindow(list, [=](QDialog* d) {
            auto* rl = qobject_cast<ReferenceList*>(d);
            QVERIFY(rl);
            QVERIFY(rl->rows().locate(u"id"_qs, id));
            rl->button(chooseButton)->click();
        });
    };

    QString listed;
    onWindow(u"Form25"_qs, [&](QDialog*) {
        // A holiday on a weekday: the operator checks the box himself.
        reg.findChild<QCheckBox*>(u"CBox1"_qs)->click();
        QVERIFY(reg.dayOff());
        onWindow(u"Form24"_qs, [&](QDialog* card) {
            QVERIFY(card->findChild<QLineEdit*>(u"Edit1"_qs)->text().isEmpty());
            pick(u"Form5"_qs, 1, u"Button2"_qs);
            buttonOf(card, u"Button3"_qs)->click();
            pick(u"Form26"_qs, 102, u"Button3"_qs);
            buttonOf(card, u"Button4"_qs)->click();
            QCOMPARE(card->findChild<QLineEdit*>(u"Edit1"_qs)->text(), u"Иванов И.И."_qs);
            QCOMPARE(card->findChild<QLineEdit*>(u"Edit2"_qs)->text(), u"Шкафы"_qs);
            auto* kind = card->findChild<QComboBox*>(u"cb_type_work"_qs);
            kind->setCurrentIndex(kind->findData(7778));
            QCOMPARE(card->findChild<QLineEdit*>(u"DBEdit1"_qs)->text(), u"180"_qs);
            auto* night = card->findChild<QCheckBox*>(u"CBox1"_qs);
            QVERIFY(night->isEnabled());
            night->click();
            auto* hours = card->findChild<QLineEdit*>(u"Edit6"_qs);
            hours->clear();
            test::typeText(hours, u"6"_qs);
            buttonOf(card, u"Button1"_qs)->click();
            QVERIFY2(log.texts().isEmpty(), qPrintable(log.texts().join(u'\n')));
            QVERIFY(!card->isVisible());
        });
        buttonOf(&reg, u"Button5"_qs)->click();
        QCOMPARE(reg.records().rowCount(), 4);
        const qint64 added = plant.scalar(u"select id from accounts_dep.fatigue where id_p = 1 and id_nom = 102"_qs)
                                 .toLongLong();
        QVERIFY(reg.records().locate(u"id"_qs, added));
        listed = QStringList{reg.records().value(u"fio"_qs).toString(), reg.records().value(u"s_caption"_qs).toString(),
                             reg.records().value(u"vid"_qs).toString().trimmed(),
                             reg.records().value(u"summ"_qs).toString(), reg.records().value(u"s_holiday"_qs).toString(),
                             reg.records().value(u"s_night"_qs).toString()}
                     .join(u'|');
    });
    reg.open(QDate(2026, 3, 11));

    QVERIFY2(log.texts().isEmpty(), qPrintable(log.texts().join(u'\n')));
    // 180 at night is 216, on a day off twice that.
    QCOMPARE(plant.scalar(u"select concat_ws(' ', id_p, id_nom, id_o, i_night, i_holiday, cnt, price::numeric(12, 2), d_date, i_mnth, "
                          "i_year) from accounts_dep.fatigue where id_p = 1 and id_nom = 102"_qs)
                 .toString(),
             u"1 102 7778 1 1 6 432.00 2026-03-11 3 2026"_qs);
    QCOMPARE(plant.count(u"select d11 from accounts_dep.h_tabel where w_id = 1 and i_type = 7778 and i_night = 1 "
                         "and id_nom = 102 and month = 3 and year = 2026"_qs),
             6);
    QCOMPARE(listed, u"Иванов И.И.|Шкафы|Ср. сдельная|2592|+|+"_qs);
}

// The group of the record being changed deleted at another workplace: the
// card says so, stays open and the record is as it was.
void TestMaintenanceWindows::cardSaysItsGroupIsGone()
{
    Plant plant(test::kMaintenanceSeed);
    MaintenanceStore store(plant.db);
    MaintenanceCard card(store, nullptr, nullptr, nullptr);
    const QDate day(2026, 3, 11);
    card.setContext([day] { return MaintenanceCardContext{day, false, 1}; });
    MaintenanceEntry e;
    e.worker = 2;
    e.group = 102;
    e.hours = 2;
    e.date = day;
    card.startChange(2, e, u"Петров П.П."_qs, u"Шкафы"_qs);
    plant.side().exec(u"delete from cmn_classifier.item where id = 102"_qs);
    MessageLog log;
    bool stays = false;
    onWindow(u"Form24"_qs, [&](QDialog* shown) {
        buttonOf(shown, u"Button1"_qs)->click();
        stays = shown->isVisible();
    });
    showModal(&card, nullptr);
    QVERIFY(stays);
    QCOMPARE(log.texts(), QStringList{kReferenceGoneText});
    QCOMPARE(plant.scalar(u"select concat_ws(' ', id_p, id_nom, cnt) from accounts_dep.fatigue where id = 2"_qs).toString(),
             u"2 102 2"_qs);
}

// A record stored as day-off work keeps its flag and its factor when only
// its hours change, whatever the register's box says; the sum on the card
// is what the register will show. A record deleted elsewhere meanwhile
// closes the card and the register reads the day again.
void TestMaintenanceWindows::changeKeepsTheRecordsDayOff()
{
    // 15 March 2026 is a Sunday: 150 x 2 x 1.2 = 360 at night.
    Plant plant(test::kMaintenanceSeed + uR"(
insert into accounts_dep.fatigue (id, id_nom, id_o, id_p, d_date, i_mnth, i_year, cnt, price, i_holiday, i_night) values
 (4, 101, 7777, 1, '2026-03-15', 3, 2026, 2, 360, 1, 1);
)"_qs);
    WorkerList workers(plant.dm);
    NomGroupList groups(plant.dm, nullptr);
    MaintenanceRegister reg(plant.db, &workers, &groups, nullptr);
    MessageLog log;
    onWindow(u"Form25"_qs, [&](QDialog*) {
        QVERIFY(!reg.dayOff());
        QVERIFY(reg.records().locate(u"id"_qs, 4));
        onNextCard([&](QDialog* card) {
            auto* dayOff = card->findChild<QCheckBox*>(u"CBox2"_qs);
            QVERIFY(dayOff && dayOff->isChecked());
            QCOMPARE(card->findChild<QLineEdit*>(u"DBEdit2"_qs)->text(), u"720"_qs);
            auto* hours = card->findChild<QLineEdit*>(u"Edit6"_qs);
            hours->clear();
            test::typeText(hours, u"3"_qs);
            QCOMPARE(card->findChild<QLineEdit*>(u"DBEdit2"_qs)->text(), u"1080"_qs);
            buttonOf(card, u"Button1"_qs)->click();
        });
        buttonOf(&reg, u"Button6"_qs)->click();
        QVERIFY2(log.texts().isEmpty(), qPrintable(log.texts().join(u'\n')));
        QCOMPARE(plant.scalar(u"select concat_ws(' ', cnt, price::numeric(12, 2), i_holiday, i_night) "
                              "from accounts_dep.fatigue where id = 4"_qs)
                     .toString(),
                 u"3 360.00 1 1"_qs);

        // Unticked on purpose: the weekday price.
        QVERIFY(reg.records().locate(u"id"_qs, 4));
        onNextCard([&](QDialog* card) {
            card->findChild<QCheckBox*>(u"CBox2"_qs)->click();
            QCOMPARE(card->findChild<QLineEdit*>(u"DBEdit2"_qs)->text(), u"540"_qs);
            buttonOf(card, u"Button1"_qs)->click();
        });
        buttonOf(&reg, u"Button6"_qs)->click();
        QCOMPARE(plant.scalar(u"select concat_ws(' ', price::numeric(12, 2), i_holiday) from accounts_dep.fatigue where id = 4"_qs)
                     .toString(),
                 u"180.00 0"_qs);

        // Deleted at another workplace while the card is open.
        QVERIFY(reg.records().locate(u"id"_qs, 4));
        bool closed = false;
        onNextCard([&](QDialog* card) {
            plant.side().exec(u"delete from accounts_dep.fatigue where id = 4"_qs);
            buttonOf(card, u"Button1"_qs)->click();
            closed = !card->isVisible();
        });
        buttonOf(&reg, u"Button6"_qs)->click();
        QVERIFY(closed);
        QCOMPARE(log.texts(), QStringList{kRecordGoneText});
        QVERIFY(reg.records().isEmpty());
    });
    reg.open(QDate(2026, 3, 15));
}

// The date change asks the plant's calendar: a holiday on a weekday is a
// day off, a Saturday worked by a transfer is not, a weekday given for it is.
void TestMaintenanceWindows::dayOffFollowsTheCalendar()
{
    Plant plant(uR"(insert into accounts_dep.work_calendar (d_date, i_kind) values
        ('2026-11-28', 4), ('2026-11-27', 2);)"_qs);
    WorkerList workers(plant.dm);
    NomGroupList groups(plant.dm, nullptr);
    MaintenanceRegister reg(plant.db, &workers, &groups, nullptr);
    struct Case {
        QDate date;
        bool dayOff;
    };
    const Case cases[] = {
        {QDate(2026, 11, 4), true},   // a holiday on a Wednesday
        {QDate(2026, 11, 5), false},  // a Thursday
        {QDate(2026, 11, 28), false}, // the transferred Saturday
        {QDate(2026, 11, 27), true},  // the Friday given for it
        {QDate(2026, 11, 21), true},  // an ordinary Saturday
    };
    onWindow(u"Form25"_qs, [&](QDialog*) {
        auto* date = reg.findChild<QDateEdit*>(u"DTPcker1"_qs);
        for (const Case& c : cases) {
            date->setDate(c.date);
            QVERIFY2(reg.dayOff() == c.dayOff, qPrintable(c.date.toString(Qt::ISODate)));
        }
    });
    reg.open(QDate(2026, 11, 2));
}

QTEST_MAIN(TestMaintenanceWindows)
#include "tst_maintenance_windows.moc"
