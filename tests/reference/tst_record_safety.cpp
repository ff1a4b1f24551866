// Pay records that must not vanish, and two workplaces at once: the program's
// connection saves while a side connection (the other workplace) has deleted
// the record meanwhile.

#include "reference/nom_group_store.h"
#include "reference/norm_editor.h"
#include "reference/price_list.h"
#include "reference/product_card.h"
#include "reference/vid_oper_card.h"
#include "reference/worker_list.h"
#include "spreadsheet/excel_export.h"
#include "support/gui.h"
#include "support/plant.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace tabel;
using test::buttonOf;
using test::MessageLog;
using test::onWindow;

namespace {

// The message the operation-type card and the worker card are expected to log when a save finds
// its record deleted at another workplace. It says the changes are not saved and the list will be
// re-read.
const QString kGone = u"Эта запись уже удалена на другом рабочем месте. Изменения не сохранены, список будет перечитан."_qs;

// Operation 30 has shift records, 31 has norms only; type 20 has
// operations, 21 none; group 101 has a product, 102 none.
struct Plant : test::Plant {
    // Both shift rows point at operation 30, and operation 31 carries two norms. A refused delete
    // of 30 must therefore leave 1 operation, 1 norm and 2 shift rows, while removing 31 takes two
    // norm rows with it.
    Plant()
        : test::Plant(uR"(
            insert into accounts_dep.person (id, fio) values (1, 'Андреев А.А.'), (2, 'Борисов Б.Б.');
            insert into cmn_classifier.item (id, s_caption) values (101, 'Стеллажи'), (102, 'Тележки');
            insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, massa, id_class_item) values (1001, 'Стеллаж', 1, 101);
            insert into accounts_dep.vid_oper (id, vid) values (20, 'Сварка'), (21, 'Резка');
            insert into accounts_dep.oper (id, vid, naimen, i_id) values (30, 20, 0, 1001), (31, 20, 1, 1001);
            insert into accounts_dep.norm (o_id, norma, price) values (30, 10, 2.5), (31, 5, 1), (31, 6, 2);
            insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, data, smena, ok)
                values (1, 1001, 30, 2.5, 10, current_date, 1, 'no'), (2, 1001, 30, 2.5, 4, current_date - 40, 1, 'ok');
        )"_qs)
    {
    }
    // Builds the query by joining text: rows("accounts_dep.oper", "id = 30") runs select count(*)
    // from accounts_dep.oper where id = 30.
    int rows(const QString& table, const QString& where) { return count(u"select count(*) from "_qs + table + u" where "_qs + where); }
};

} // namespace

class TestRecordSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deletesThatWouldOrphanPayAreRefused();
    void priceListSaysWhyAnOperationStays();
    void reservedTypesAndGroupStay();
    void savesOnRecordsDeletedElsewhere();
    void workerCardOnADeletedWorker();
    void productIntoAGroupDeletedElsewhere();
    void normEditorOnADeletedOperation();
    void groupDeleteCountsUnderItsLock();
    void namesKeepWholeCharactersOnly();
};

void TestRecordSafety::deletesThatWouldOrphanPayAreRefused()
{
    Plant p;
    PriceStore prices(p.dm);
    // InUse means nothing was deleted, and the three counts after it confirm that the operation,
    // its norm and the shift rows are all still there.
    QCOMPARE(prices.remove(30), PriceStore::Removal::InUse);
    QCOMPARE(p.rows(u"accounts_dep.oper"_qs, u"id = 30"_qs), 1);
    QCOMPARE(p.rows(u"accounts_dep.norm"_qs, u"o_id = 30"_qs), 1);
    QCOMPARE(p.rows(u"accounts_dep.smena"_qs, u"o_id = 30"_qs), 2);
    // An unused operation goes with its norms.
    QCOMPARE(prices.remove(31), PriceStore::Removal::Removed);
    QCOMPARE(p.rows(u"accounts_dep.oper"_qs, u"id = 31"_qs), 0);
    QCOMPARE(p.rows(u"accounts_dep.norm"_qs, u"o_id = 31"_qs), 0);
    // A second remove of the same id reports Missing, which tells an already gone record apart
    // from a fresh deletion.
    QCOMPARE(prices.remove(31), PriceStore::Removal::Missing);

    VidOperStore types(p.dm);
    // Operation 30 still refers to type 20, while type 21 never had operations.
    QCOMPARE(types.remove(20), VidOperStore::Removal::InUse);
    QCOMPARE(p.rows(u"accounts_dep.vid_oper"_qs, u"id = 20"_qs), 1);
    QCOMPARE(types.remove(21), VidOperStore::Removal::Removed);
    QCOMPARE(types.remove(21), VidOperStore::Removal::Missing);
}

void TestRecordSafety::priceListSaysWhyAnOperationStays()
{
    Plant p;
    ExcelExport excel;
    PriceList list(p.dm, excel, nullptr);
    MessageLog log;
    // Registered before openMaintenance shows the list. Button3 on operation 30 first asks the
    // delete question, and only then comes the refusal, as the two logged texts show.
    onWindow(u"Form4"_qs, [&](QDialog*) {
        QVERIFY(p.dm.oper().locate(u"id"_qs, 30));
        buttonOf(&list, u"Button3"_qs)->click();
    });
    list.openMaintenance();
    QCOMPARE(log.texts(), (QStringList{u"Удалить операцию?"_qs,
                                       u"Операция есть в записях смен — удалить её нельзя, иначе пропадёт заработок по этим записям."_qs}));
    // The second message, the refusal, carries the Удаление caption and the error icon; both shift
    // rows survive.
    QCOMPARE(log.shown().at(1).caption, u"Удаление"_qs);
    QCOMPARE(int(log.shown().at(1).icon), int(msg::Icon::Error));
    QCOMPARE(p.rows(u"accounts_dep.smena"_qs, u"o_id = 30"_qs), 2);
}

void TestRecordSafety::reservedTypesAndGroupStay()
{
    Plant p;
    VidOperStore types(p.dm);
    // Ids 2, 3 and 7777 are not seeded by this Plant, so they come with the schema; each is
    // refused for both remove and rename.
    for (const qint64 id : {2, 3, 7777}) {
        QCOMPARE(types.remove(id), VidOperStore::Removal::Reserved);
        QCOMPARE(types.rename(id, u"Другое"_qs).outcome, VidOperStore::Outcome::Reserved);
    }
    QCOMPARE(p.count(u"select count(*) from accounts_dep.vid_oper where id in (2, 3) and vid in ('Покраска', 'Грунтовка')"_qs), 2);

    NomGroupStore groups(p.db);
    QCOMPARE(groups.remove(kReservedGroupId), NomGroupStore::Removal::Reserved);
    QVERIFY(!groups.change(kReservedGroupId, u"В работе"_qs, false)); // neither renamed nor taken into use
    // Group 7777 keeps its caption and b_excluded = 1, so the refused change wrote nothing.
    QCOMPARE(p.count(u"select count(*) from cmn_classifier.item where id = 7777 and s_caption = 'Служебная' and b_excluded = 1"_qs), 1);
}

void TestRecordSafety::savesOnRecordsDeletedElsewhere()
{
    Plant p;
    // The side deletes remove dependent norms before their operation; then operation 31, type 21
    // and group 102 are gone before the program saves on them.
    p.seed(u"delete from accounts_dep.norm where o_id = 31; delete from accounts_dep.oper where id = 31; delete from accounts_dep.vid_oper where id = 21; delete from cmn_classifier.item where id = 102;"_qs);
    QCOMPARE(PriceStore(p.dm).change(31, {20, 1, 1001}).outcome, PriceStore::Outcome::Gone);
    QCOMPARE(VidOperStore(p.dm).rename(21, u"Резка 2"_qs).outcome, VidOperStore::Outcome::Gone);
    // A group change returns only false here, and the count after it shows that the save did not
    // insert the group again.
    QVERIFY(!NomGroupStore(p.db).change(102, u"Тележки 2"_qs, false));
    QCOMPARE(p.count(u"select count(*) from cmn_classifier.item where id = 102"_qs), 0); // not brought back

    ProductStore products(p.dm);
    // Every shift, norm and operation is deleted first, so nothing refers to product 1001 when it
    // goes.
    p.seed(u"delete from accounts_dep.smena; delete from accounts_dep.norm; delete from accounts_dep.oper; delete from cmn_gds_and_srv.gds_and_srv where id = 1001;"_qs);
    QCOMPARE(products.change(1001, u"Стеллаж"_qs, Decimal::fromInt(2), 101), ProductStore::Saved::ProductGone);
    QCOMPARE(p.count(u"select count(*) from cmn_gds_and_srv.gds_and_srv where id = 1001"_qs), 0);

    // The card tells the operator and closes, so the list reads its rows again.
    MessageLog log;
    VidOperCard card(p.dm, nullptr);
    // The card opens on type 20 while the type still exists; no operation is left by now, so the
    // side delete that follows leaves nothing pointing at it.
    card.startChange(20, u"Сварка"_qs);
    p.seed(u"delete from accounts_dep.vid_oper where id = 20;"_qs);
    onWindow(u"Form9"_qs, [&](QDialog*) { buttonOf(&card, u"Button1"_qs)->click(); });
    // Button1 saves; the card returns Rejected instead of Accepted and logs kGone once, under the
    // Ошибка caption.
    QCOMPARE(showModal(&card, nullptr), int(QDialog::Rejected));
    QCOMPARE(log.texts(), QStringList{kGone});
    QCOMPARE(log.shown().at(0).caption, u"Ошибка"_qs);
}

void TestRecordSafety::workerCardOnADeletedWorker()
{
    Plant p;
    // Shift rows are cleared first, so nothing refers to worker 2 when the side connection deletes
    // him during the edit.
    p.seed(u"delete from accounts_dep.smena;"_qs);
    WorkerList list(p.dm, nullptr);
    MessageLog log;
    int rowsAfter = -1;
    onWindow(u"Form5"_qs, [&](QDialog*) {
        QVERIFY(p.dm.workers().locate(u"id"_qs, 2));
        // Registered before Button2 opens the card on worker 2, so the side delete happens only
        // after the card has read his name.
        onWindow(u"Form2"_qs, [&](QDialog* card) {
            p.seed(u"delete from accounts_dep.person where id = 2;"_qs); // the other workplace
            card->findChild<QLineEdit*>(u"Edit1"_qs)->setText(u"Борисов Б.Б. (новый)"_qs);
            buttonOf(card, u"Button1"_qs)->click();
        });
        buttonOf(&list, u"Button2"_qs)->click();
        // Read once Button2 returns, after the card has closed and the list has re-read its rows.
        rowsAfter = p.dm.workers().rowCount();
    });
    list.openMaintenance();
    QCOMPARE(log.texts(), QStringList{kGone});
    QCOMPARE(rowsAfter, 1); // re-read: the deleted worker is gone from the list
    QCOMPARE(p.count(u"select count(*) from accounts_dep.person"_qs), 1);
}

void TestRecordSafety::productIntoAGroupDeletedElsewhere()
{
    Plant p;
    ProductStore store(p.dm);
    ProductCard card(p.dm, store, nullptr);
    MessageLog log;
    card.startAdd();
    auto* group = card.findChild<QComboBox*>(u"cb_item"_qs);
    // Group ids are the combo box's item data, and findData gives -1 for an id that is not listed.
    group->setCurrentIndex(group->findData(102));
    // Confirms that group 102 was offered and selected before the side connection deletes it.
    QVERIFY(group->currentIndex() >= 0);
    card.findChild<QLineEdit*>(u"Edit1"_qs)->setText(u"Тележка"_qs);
    card.findChild<QLineEdit*>(u"Edit2"_qs)->setText(u"3"_qs);
    p.seed(u"delete from cmn_classifier.item where id = 102;"_qs);
    onWindow(u"Form7"_qs, [&](QDialog*) {
        buttonOf(&card, u"Button1"_qs)->click();
        // Still open, the deleted group no longer offered.
        QVERIFY(card.isVisible());
        QCOMPARE(group->findData(102), -1);
    });
    showModal(&card, nullptr);
    QCOMPARE(log.texts(), QStringList{u"Выбранная номенклатурная группа удалена на другом рабочем месте. Выберите другую группу."_qs});
    // No product of that name exists, so the refused save inserted nothing.
    QCOMPARE(p.count(u"select count(*) from cmn_gds_and_srv.gds_and_srv where s_caption = 'Тележка'"_qs), 0);
    // A group that is still there takes it.
    QCOMPARE(store.add(u"Тележка"_qs, Decimal::fromInt(3), 101), ProductStore::Saved::Done);
}

void TestRecordSafety::normEditorOnADeletedOperation()
{
    Plant p;
    NormEditor editor(p.dm, nullptr);
    MessageLog log;
    editor.load(31);
    // Taken before the side delete, for the direct store calls at the end.
    const qint64 normId = p.scalar(u"select min(id) from accounts_dep.norm where o_id = 31"_qs).toLongLong();
    p.seed(u"delete from accounts_dep.norm where o_id = 31; delete from accounts_dep.oper where id = 31;"_qs);
    bool closed = false;
    onWindow(u"Form22"_qs, [&](QDialog*) {
        QTableView* grid = editor.grid();
        // The two norms of operation 31 fill rows 0 and 1, so row 2 is the empty row for a new
        // norm.
        const QModelIndex fresh = grid->model()->index(2, 0); // the empty new row
        QVERIFY(grid->model()->setData(fresh, u"7"_qs, Qt::EditRole) == false);
        // QTRY_VERIFY keeps the event loop running while it polls, because the editor hides itself
        // only after it has handled the refusal.
        QTRY_VERIFY(!editor.isVisible()); // it leaves by itself
        closed = true;
    });
    showModal(&editor, nullptr);
    QVERIFY(closed);
    QCOMPARE(log.texts(), QStringList{u"Операция удалена на другом рабочем месте: норма не сохранена. Список цен будет перечитан."_qs});
    QCOMPARE(p.count(u"select count(*) from accounts_dep.norm where o_id = 31"_qs), 0);
    // A changed norm of a deleted operation is refused the same way.
    QVERIFY(!NormStore(p.db).update(normId, NormStore::Field::Price, 1.0));
    QVERIFY(!NormStore(p.db).insert(31, NormStore::Field::Norma, 1).has_value());
}

void TestRecordSafety::groupDeleteCountsUnderItsLock()
{
    Plant p;
    NomGroupStore groups(p.db);
    // Free when the list checked it; a product filed into it since.
    QCOMPARE(groups.dependents(102).products, 0);
    p.seed(u"insert into cmn_gds_and_srv.gds_and_srv (s_caption, id_class_item) values ('Тележка', 102);"_qs);
    // remove counts again instead of trusting the earlier zero, so it answers HasProducts and the
    // group row stays.
    QCOMPARE(groups.remove(102), NomGroupStore::Removal::HasProducts);
    QCOMPARE(p.count(u"select count(*) from cmn_classifier.item where id = 102"_qs), 1);
    p.seed(u"delete from cmn_gds_and_srv.gds_and_srv where id_class_item = 102;"_qs);
    QCOMPARE(groups.remove(102), NomGroupStore::Removal::Removed);
    QCOMPARE(groups.remove(102), NomGroupStore::Removal::Missing);
}

void TestRecordSafety::namesKeepWholeCharactersOnly()
{
    Plant p;
    VidOperCard card(p.dm, nullptr);
    card.startAdd();
    auto* name = card.findChild<QLineEdit*>(u"Edit1"_qs);
    // 49 letters and an emoji fill the 50-character column exactly; what
    // comes after is cut, and the tab and line break pasted in are dropped.
    const QString emoji = u"😀"_qs;
    // Once the tab is dropped, 49 letters and the emoji make 50 characters. The emoji takes two
    // UTF-16 code units, so the expected QString is 51 units long.
    const QString pasted = QString(48, u'ж') + u"\t"_qs + u"ж"_qs + emoji + u"\nлишнее"_qs;
    // Pasting through the clipboard sends the text through the line edit's paste handling.
    QApplication::clipboard()->setText(pasted);
    name->setFocus();
    name->paste();
    const QString expected = QString(49, u'ж') + emoji;
    QCOMPARE(name->text(), expected);
    MessageLog log;
    onWindow(u"Form9"_qs, [&](QDialog*) { buttonOf(&card, u"Button1"_qs)->click(); });
    showModal(&card, nullptr);
    // No message is expected, and if one appears, the failure text lists every logged message
    // joined by '|'.
    QVERIFY2(log.shown().isEmpty(), qPrintable(log.texts().join(u'|')));
    // The saved row is read back by the id the card reports, and it must equal the cut text
    // exactly, emoji included.
    QCOMPARE(p.scalar(u"select vid from accounts_dep.vid_oper where id = :id"_qs, {{u"id"_qs, card.savedId()}}).toString(), expected);
}

QTEST_MAIN(TestRecordSafety)
#include "tst_record_safety.moc"
