/*
 * Exercises the product reference through its card and list dialogs against a database seeded by
 * Plant, checking what is saved, refused, asked and deleted. Each test builds its own Plant, then
 * a ProductStore with a ProductCard, or a ProductList, on plant.dm, plus a MessageLog that records
 * every message box shown and answers its questions. Buttons and fields are reached by object name
 * through child(). Outcomes are checked both in the izdel result set behind the list and by
 * counting rows with plant.count. Cards opened from the list are handled by callbacks set with
 * onNextCard before the click that opens them, and list sessions run inside whileOpen.
 */
#include "reference/product_card.h"
#include "reference/product_list.h"
#include "support/gui.h"
#include "support/plant.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tabel;
using test::whileOpen;
using test::onNextCard;
using tabel::test::FreshDatabase;
using tabel::test::MessageLog;

namespace {

// Expected message texts, compared whole against MessageLog::texts(), so any change of wording in
// the dialogs must be made here too.
const QString kIncomplete = u"Все поля должны быть заполнены!"_qs;
const QString kDuplicate = u"Такая марка изделия уже заведена!"_qs;
// The range and the six-decimal limit match a numeric(18,6) column: 12 integer digits and 6
// decimals, each limit probed by a row of saveRefusals_data.
const QString kBadMass =
    u"В поле «Расценка» должно быть число от 0 до 999999999999.999999 (не более 6 знаков после точки), например 12.5"_qs;
// Asked first when the product has operations; the deleteQuestions_data rows show it comes before
// the other question.
const QString kAskOperations = u"По изделию есть расценки они будут удалены!!!"_qs;
// Asked instead of kAskProduct when shift records fall on or after the cutoff from
// ProductStore::shiftCheckSince, as for 3005 and 3006.
const QString kAskShifts =
    u"По изделию есть операции в текущем, предыдущем месяцах и ранее, они будут удалены. Удалить изделие? "_qs;
// Final confirmation, asked when no counted shift records exist (3003, 3004, 3007).
const QString kAskProduct = u"Удалить изделие? "_qs;
// Error shown after a Yes when shift records older than the cutoff still refer to the product, as
// for 3007 with its 1999 record.
const QString kProductInUse =
    u"Изделие есть в записях смен — удалить его нельзя, иначе пропадёт заработок по этим записям."_qs;
// Error shown when operations were approved for deletion but the shift records using them were
// kept, as in the 3006 "Yes, No" row.
const QString kOperationsInUse =
    u"Расценки изделия, которые есть в записях смен, не удалены — иначе пропадёт заработок по этим записям."_qs;

// Products with every kind of dependent row:
// 3001 СТЕЛЛАЖ, 3002 "Шкаф Ш-1 " (trailing blank), 3003 Болт М8 (nothing),
// 3004 Полка (two operations), 3005 Рама (two shift records),
// 3006 Стойка (an operation and a shift record), 3007 Старое (a shift
// record of 1999 only). Every operation has a norm. Groups in use: Болты, Стеллажи, Шкафы.
struct Plant : test::Plant {
    // Archive group 302 carries b_excluded = 1 and is used only by 3007. Shift rows with o_id 0
    // refer to no operation. 3005's two records, 2026 and 2000-12-01, sit on both sides of a
    // cutoff, and shiftCountIncludesTheDay relies on that.
    Plant()
        : test::Plant(uR"(
            insert into cmn_classifier.item (id, s_caption, b_excluded) values
                (301, 'Стеллажи', 0), (302, 'Архив', 1), (303, 'Шкафы', 0), (304, 'Болты', 0);
            insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, massa, id_class_item) values
                (3001, 'СТЕЛЛАЖ', 12.5, 301), (3002, 'Шкаф Ш-1 ', 40, 303), (3003, 'Болт М8', 0.1, 304),
                (3004, 'Полка', 2, 301), (3005, 'Рама', 3, 303), (3006, 'Стойка', 4, 301), (3007, 'Старое', 5, 302);
            insert into accounts_dep.vid_oper (id, vid) values (20, 'Сварка');
            insert into accounts_dep.oper (id, vid, i_id) values
                (40, 20, 3004), (41, 20, 3004), (42, 20, 3006);
            insert into accounts_dep.norm (o_id, norma, price) values (40, 1, 1), (41, 1, 1), (42, 1, 1);
            insert into accounts_dep.smena (i_id, o_id, data) values
                (3005, 0, '2026-03-02'), (3005, 0, '2000-12-01'), (3006, 42, '2026-03-02'), (3007, 0, '1999-06-30');
        )"_qs)
    {
    }
    // Each helper counts rows for one product id through a bound parameter, so tests can check
    // what a delete left behind.
    int products(qint64 id) { return count(u"select count(*) from cmn_gds_and_srv.gds_and_srv where id = :id"_qs, {{u"id"_qs, id}}); }
    int operations(qint64 id) { return count(u"select count(*) from accounts_dep.oper where i_id = :id"_qs, {{u"id"_qs, id}}); }
    int shifts(qint64 id) { return count(u"select count(*) from accounts_dep.smena where i_id = :id"_qs, {{u"id"_qs, id}}); }
};

// The default type is QPushButton so button lookups need no template argument. The result is used
// without a null check, so object names here must match those of the forms.
template <typename T = QPushButton>
T* child(QWidget* w, const QString& name)
{
    return w->findChild<T*>(name);
}



// Group 0 stands for no group and clears the selection with index -1. Otherwise the item whose
// data equals the group id is chosen, e.g. 303 selects Шкафы. An id absent from the combo also
// yields -1 from findData.
void chooseGroup(QWidget* card, qint64 group)
{
    auto* cb = child<QComboBox>(card, u"cb_item"_qs);
    cb->setCurrentIndex(group ? cb->findData(group) : -1);
}

// Collects the item texts in display order, so the whole list and its sort can be compared in one
// step.
QStringList comboTexts(QComboBox* cb)
{
    QStringList t;
    for (int i = 0; i < cb->count(); ++i)
        t << cb->itemText(i);
    return t;
}

} // namespace

// Each slot with a _data twin runs once per row that twin adds.
class TestProducts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveRefusals_data();
    void saveRefusals();
    void massBoxTakesDigitsAndOneDot_data();
    void massBoxTakesDigitsAndOneDot();
    void massStoredExactly();
    void groupLookupOffersGroupsInUse();
    void walkAddChangeSearchChooseDelete();
    void reservedProductsUntouchable_data();
    void reservedProductsUntouchable();
    void deleteQuestions_data();
    void deleteQuestions();
    void failedDeleteLeavesEverything();
    void shiftCheckCountsFromYear2000_data();
    void shiftCheckCountsFromYear2000();
    void shiftCountIncludesTheDay();
    void hostileBrandsStoredAndFound_data();
    void hostileBrandsStoredAndFound();
};

// mode is ProductCard::Add or ProductCard::Change, and id matters only for Change. The duplicate
// check ignores case and surrounding blanks. " СТЕЛЛАЖ " is refused, yet 1 row still matches the
// trimmed brand, namely 3001. "стеллаж" is refused with 0 exact matches. A product may change only
// the case of its own brand.
void TestProducts::saveRefusals_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("mass");
    QTest::addColumn<qint64>("group");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<int>("stored");      // products with the trimmed brand afterwards
    // Enum values are stored as int to match the column type read back by QFETCH.
    const int add = ProductCard::Add;
    const int change = ProductCard::Change;
    QTest::newRow("Cyrillic brand in another case") << add << qint64(0) << u"стеллаж"_qs << u"1"_qs << qint64(301) << kDuplicate << 0;
    QTest::newRow("blanks around an existing brand") << add << qint64(0) << u" СТЕЛЛАЖ "_qs << u"1"_qs << qint64(301) << kDuplicate << 1;
    QTest::newRow("brand in use by another product") << change << qint64(3002) << u"Стеллаж"_qs << u"1"_qs << qint64(303) << kDuplicate << 0;
    QTest::newRow("own brand in another case") << change << qint64(3001) << u"Стеллаж"_qs << u"12.5"_qs << qint64(301) << QString() << 1;
    QTest::newRow("new brand") << add << qint64(0) << u"Стеллаж-2"_qs << u"7"_qs << qint64(301) << QString() << 1;
    QTest::newRow("empty brand") << add << qint64(0) << u"   "_qs << u"1"_qs << qint64(301) << kIncomplete << 0;
    QTest::newRow("empty mass") << add << qint64(0) << u"Новое"_qs << u" "_qs << qint64(301) << kIncomplete << 0;
    QTest::newRow("no group") << add << qint64(0) << u"Новое"_qs << u"1"_qs << qint64(0) << kIncomplete << 0;
    QTest::newRow("a dot alone") << add << qint64(0) << u"Новое"_qs << u"."_qs << qint64(301) << kBadMass << 0;
    QTest::newRow("two separators") << add << qint64(0) << u"Новое"_qs << u"1.2.3"_qs << qint64(301) << kBadMass << 0;
    // The column is numeric(18,6): refused here, not by the server's English.
    QTest::newRow("24 digits") << add << qint64(0) << u"Новое"_qs << u"100000000000000000000000"_qs << qint64(301) << kBadMass << 0;
    // One digit past the 12 allowed before the point; the next row is one decimal past 6.
    QTest::newRow("13 digits") << add << qint64(0) << u"Новое"_qs << u"1000000000000"_qs << qint64(301) << kBadMass << 0;
    QTest::newRow("7 decimals") << add << qint64(0) << u"Новое"_qs << u"1.0000001"_qs << qint64(301) << kBadMass << 0;
    // The exact upper bound is accepted and stored.
    QTest::newRow("largest mass") << add << qint64(0) << u"Новое"_qs << u"999999999999.999999"_qs << qint64(301) << QString() << 1;
}

void TestProducts::saveRefusals()
{
    QFETCH(int, mode);
    QFETCH(qint64, id);
    QFETCH(QString, brand);
    QFETCH(QString, mass);
    QFETCH(qint64, group);
    QFETCH(QString, message);
    QFETCH(int, stored);
    Plant plant;
    ProductStore store(plant.dm);
    ProductCard card(plant.dm, store, nullptr);
    MessageLog log;
    // Change starts with empty brand and mass and no group, since every field is overwritten below
    // anyway.
    if (mode == ProductCard::Add)
        card.startAdd();
    else
        card.startChange(id, {}, {}, 0);
    // The fields are set directly rather than typed, so the text reaches the save check exactly as
    // given in the row.
    child<QLineEdit>(&card, u"Edit1"_qs)->setText(brand);
    child<QLineEdit>(&card, u"Edit2"_qs)->setText(mass);
    chooseGroup(&card, group);
    child(&card, u"Button1"_qs)->click();

    // An empty message means the save must pass silently and accept the dialog.
    if (message.isEmpty()) {
        QVERIFY2(log.shown().isEmpty(), qPrintable(log.texts().join(u'|')));
        QCOMPARE(card.result(), int(QDialog::Accepted));
    } else {
        QCOMPARE(log.texts(), QStringList{message});
        // A refusal must be an error box with this caption, not a question.
        QCOMPARE(log.shown().at(0).caption, u"Ошибка"_qs);
        QCOMPARE(int(log.shown().at(0).icon), int(msg::Icon::Error));
        QCOMPARE(card.result(), int(QDialog::Rejected)); // the card stays for a correction
    }
    // Counts exact, case-sensitive matches of the trimmed brand. A refused "стеллаж" therefore
    // counts 0, while a refused " СТЕЛЛАЖ " counts 1 because of 3001.
    QCOMPARE(plant.count(u"select count(*) from cmn_gds_and_srv.gds_and_srv where s_caption = :b"_qs,
                         {{u"b"_qs, brand.trimmed()}}), stored);
    // An accepted change must update 3001 in place, leaving it with the new case, rather than add
    // a row.
    if (mode == ProductCard::Change && message.isEmpty())
        QCOMPARE(plant.count(u"select count(*) from cmn_gds_and_srv.gds_and_srv where id = 3001 and s_caption = 'Стеллаж'"_qs), 1);
}

// Typing is filtered key by key. Commas become dots and other characters are dropped, but the
// number of dots is not limited, so "7.,5" shows as "7..5". Text like that is refused only on save
// with kBadMass.
void TestProducts::massBoxTakesDigitsAndOneDot_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("comma becomes a dot") << u"12,5"_qs << u"12.5"_qs;
    QTest::newRow("letters dropped") << u"1a2бZ3"_qs << u"123"_qs;
    QTest::newRow("signs and blanks dropped") << u"-5 кг+"_qs << u"5"_qs;
    QTest::newRow("separators are not counted") << u"7.,5"_qs << u"7..5"_qs;
}

void TestProducts::massBoxTakesDigitsAndOneDot()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Plant plant;
    ProductStore store(plant.dm);
    ProductCard card(plant.dm, store, nullptr);
    card.startAdd();
    auto* mass = child<QLineEdit>(&card, u"Edit2"_qs);
    test::typeText(mass, typed);
    QCOMPARE(mass->text(), shown);
    // Backspace must still edit normally after filtering, removing just the last character.
    QTest::keyClick(mass, Qt::Key_Backspace);
    QCOMPARE(mass->text(), shown.chopped(1));
    // Letters cannot come in by pasting either.
    QApplication::clipboard()->setText(u"abc"_qs);
    // Pasting "abc" must leave the text unchanged.
    QTest::keyClick(mass, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(mass->text(), shown.chopped(1));
}

void TestProducts::massStoredExactly()
{
    Plant plant;
    ProductStore store(plant.dm);
    ProductCard card(plant.dm, store, nullptr);
    MessageLog log;
    card.startAdd();
    child<QLineEdit>(&card, u"Edit1"_qs)->setText(u"Точная"_qs);
    // More digits than a double holds: only decimal text keeps them all.
    test::typeText(child<QLineEdit>(&card, u"Edit2"_qs), u"123456789012,123456"_qs);
    chooseGroup(&card, 304);
    child(&card, u"Button1"_qs)->click();
    QVERIFY(log.shown().isEmpty());
    // massa::text reads the column as the server's decimal text, so any rounding on the way in
    // would show in the compared string.
    QCOMPARE(plant.fresh.side().scalar(u"select massa::text from cmn_gds_and_srv.gds_and_srv where s_caption = 'Точная'"_qs).toString(),
             u"123456789012.123456"_qs);

    // A stored mass comes back into the box as a plain number.
    card.startChange(3001, u" СТЕЛЛАЖ "_qs, u"12.500000"_qs, 301);
    QCOMPARE(child<QLineEdit>(&card, u"Edit1"_qs)->text(), u"СТЕЛЛАЖ"_qs);
    QCOMPARE(child<QLineEdit>(&card, u"Edit2"_qs)->text(), u"12.5"_qs);
    // Saving the unchanged "12.5" must not trip the duplicate check against 3001 itself, and it
    // comes back with six decimals.
    child(&card, u"Button1"_qs)->click();
    QVERIFY(log.shown().isEmpty());
    QCOMPARE(plant.fresh.side().scalar(u"select massa::text from cmn_gds_and_srv.gds_and_srv where id = 3001"_qs).toString(),
             u"12.500000"_qs);
}

// The combo offers classifier groups in sorted order. Архив, flagged b_excluded, is left out.
// Анкеры, inserted below with no product and without the flag, is added, so the list follows the
// flag rather than product use.
void TestProducts::groupLookupOffersGroupsInUse()
{
    Plant plant;
    ProductStore store(plant.dm);
    ProductCard card(plant.dm, store, nullptr);
    auto* cb = child<QComboBox>(&card, u"cb_item"_qs);
    card.startAdd();
    QCOMPARE(comboTexts(cb), (QStringList{u"Болты"_qs, u"Стеллажи"_qs, u"Шкафы"_qs}));
    QCOMPARE(cb->currentIndex(), -1);
    // The group lookup is reopened by each start call and closed on reject, which is why the group
    // inserted meanwhile appears on the next startAdd.
    QVERIFY(card.groups().isOpen());
    chooseGroup(&card, 303);
    card.reject();
    QVERIFY(!card.groups().isOpen()); // open only while the card is

    // A group added in between shows up; the last choice stays.
    plant.fresh.side().exec(u"insert into cmn_classifier.item (id, s_caption) values (305, 'Анкеры')"_qs);
    card.startAdd();
    QCOMPARE(cb->count(), 4);
    QCOMPARE(cb->currentText(), u"Шкафы"_qs);
    card.reject();

    card.startChange(3001, u"СТЕЛЛАЖ"_qs, u"12.5"_qs, 301);
    QCOMPARE(cb->currentText(), u"Стеллажи"_qs);
    card.reject();
    // A product of a group no longer in use opens with no group chosen.
    card.startChange(3007, u"Старое"_qs, u"5"_qs, 302);
    QCOMPARE(cb->currentIndex(), -1);
    card.reject();
}

void TestProducts::walkAddChangeSearchChooseDelete()
{
    Plant plant;
    ProductList list(plant.dm, nullptr);
    // izdel is the result set behind the list grid; its row count, cursor and values are checked
    // after each action.
    ResultSet& izdel = plant.dm.izdel();
    MessageLog log;
    whileOpen(list, [&] { list.openMaintenance(); }, [&] {
        QCOMPARE(list.objectName(), u"Form3"_qs);
        QCOMPARE(list.windowTitle(), u"Изделия (3)"_qs);
        QCOMPARE(child(&list, u"Button2"_qs)->text(), u"Изменить"_qs);
        QVERIFY(child(&list, u"Button1"_qs)->isDefault());
        QVERIFY(!child(&list, u"Button2"_qs)->isDefault());
        QVERIFY(list.searchBox()->isVisible());
        const int total = izdel.rowCount();

        // Add: the cursor returns to the row number it had.
        QVERIFY(izdel.goToRow(2));
        // The handler is set before the click that opens the card, and it fills and saves the card
        // from inside.
        onNextCard([](QDialog* card) {
            QCOMPARE(card->objectName(), u"Form7"_qs);
            QCOMPARE(card->windowTitle(), u"Заведение нового изделия (7)"_qs);
            QVERIFY(child<QLineEdit>(card, u"Edit1"_qs)->text().isEmpty());
            QVERIFY(child<QLineEdit>(card, u"Edit2"_qs)->text().isEmpty());
            test::typeText(child<QLineEdit>(card, u"Edit1"_qs), u"Лестница"_qs);
            test::typeText(child<QLineEdit>(card, u"Edit2"_qs), u"3,25"_qs);
            chooseGroup(card, 304);
            child(card, u"Button1"_qs)->click();
        });
        child(&list, u"Button1"_qs)->click();
        QCOMPARE(izdel.rowCount(), total + 1);
        QCOMPARE(izdel.rowNumber(), 2);
        QVERIFY(izdel.locate(u"marka"_qs, u"Лестница"_qs));
        QCOMPARE(izdel.value(u"nom"_qs).toString(), u"Болты"_qs);
        // "3,25" was typed with a comma and is stored as the decimal 3.250000.
        QCOMPARE(izdel.value(u"massa"_qs).toString(), u"3.250000"_qs);

        // Change by double-click: the card shows the trimmed brand.
        QVERIFY(izdel.locate(u"id"_qs, 3002));
        const int row = izdel.rowNumber();
        onNextCard([](QDialog* card) {
            QCOMPARE(card->windowTitle(), u"Изменение данных изделия (7)"_qs);
            QCOMPARE(child<QLineEdit>(card, u"Edit1"_qs)->text(), u"Шкаф Ш-1"_qs);
            auto* mass = child<QLineEdit>(card, u"Edit2"_qs);
            QCOMPARE(mass->text(), u"40"_qs);
            QCOMPARE(child<QComboBox>(card, u"cb_item"_qs)->currentText(), u"Шкафы"_qs);
            mass->setText(u"41.5"_qs);
            child(card, u"Button1"_qs)->click();
        });
        // Emitting doubleClicked on the grid's current index, placed on 3002 by locate, opens the
        // change card the same way Button2 does.
        list.grid()->doubleClicked(list.grid()->currentIndex());
        QCOMPARE(izdel.rowNumber(), row);
        QCOMPARE(izdel.value(u"massa"_qs).toString(), u"41.500000"_qs);
        QCOMPARE(izdel.value(u"marka"_qs).toString(), u"Шкаф Ш-1"_qs); // trimmed on saving

        // "Отмена" writes nothing.
        onNextCard([](QDialog* card) {
            child<QLineEdit>(card, u"Edit2"_qs)->setText(u"99"_qs);
            child(card, u"Button2"_qs)->click();
        });
        // Button2 on the list opens the change card, while Button2 inside the card cancels it.
        child(&list, u"Button2"_qs)->click();
        QCOMPARE(izdel.value(u"massa"_qs).toString(), u"41.500000"_qs);

        // Search: begins with, any case; caret keys act as usual here.
        SearchBox* search = list.searchBox();
        test::typeText(search, u"шф"_qs);
        QCOMPARE(izdel.rowCount(), 0);
        // "шф" matches nothing. Left puts the caret between ш and ф, typing к gives "шкф", and
        // Delete removes the ф after the caret, leaving "шк". That prefix matches only "Шкаф Ш-1"
        // regardless of case, so 1 row remains.
        QTest::keyClick(search, Qt::Key_Left);
        test::typeText(search, u"к"_qs);
        QCOMPARE(search->text(), u"шкф"_qs);
        QTest::keyClick(search, Qt::Key_Delete);
        QCOMPARE(izdel.rowCount(), 1);
        QCOMPARE(izdel.value(u"id"_qs).toInt(), 3002);
        // Clearing the search brings back every row, including the added one.
        search->clear();
        QCOMPARE(izdel.rowCount(), total + 1);
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(izdel.rowNumber(), 2);

        // Delete the new product.
        QVERIFY(izdel.locate(u"marka"_qs, u"Лестница"_qs));
        // Лестница has no operations or shift records, so only kAskProduct is asked, and
        // MessageLog answers it Yes.
        child(&list, u"Button3"_qs)->click();
        QCOMPARE(izdel.rowCount(), total);
        test::typeText(search, u"Ш"_qs); // left for the chooser to clear
    });
    QCOMPARE(log.texts(), QStringList{kAskProduct});
    // Closing the list closes its result set as well.
    QVERIFY(!izdel.isOpen());
    QCOMPARE(plant.count(u"select count(*) from cmn_gds_and_srv.gds_and_srv where s_caption = 'Лестница'"_qs), 0);

    std::optional<Choice> choice;
    // In choose mode Button2 becomes the default "Выбрать", add and delete are hidden, and the "Ш"
    // left in the search is cleared with no filter applied.
    whileOpen(list, [&] { choice = list.choose(); }, [&] {
        QCOMPARE(child(&list, u"Button2"_qs)->text(), u"Выбрать"_qs);
        QVERIFY(child(&list, u"Button2"_qs)->isDefault());
        QVERIFY(child(&list, u"Button1"_qs)->isHidden());
        QVERIFY(child(&list, u"Button3"_qs)->isHidden());
        QVERIFY(list.searchBox()->isVisible());
        QVERIFY(list.searchBox()->text().isEmpty());
        QVERIFY(!izdel.isFiltered());
        // "шк" narrows the grid to 3002 alone, so choosing returns its id and its trimmed name.
        test::typeText(list.searchBox(), u"шк"_qs);
        child(&list, u"Button2"_qs)->click();
    });
    QVERIFY(choice);
    QCOMPARE(choice->id, 3002);
    QCOMPARE(choice->name, u"Шкаф Ш-1"_qs);
    // Once the choice closes the list, the default button and the search box are reset.
    QVERIFY(!child(&list, u"Button2"_qs)->isDefault());
    QVERIFY(list.searchBox()->isHidden());
    QVERIFY(!izdel.isOpen());

    // Back to maintenance: everything as before the choice.
    whileOpen(list, [&] { list.openMaintenance(); }, [&] {
        QCOMPARE(child(&list, u"Button2"_qs)->text(), u"Изменить"_qs);
        QVERIFY(child(&list, u"Button1"_qs)->isVisible());
        QVERIFY(child(&list, u"Button3"_qs)->isVisible());
        QVERIFY(child(&list, u"Button1"_qs)->isDefault());
        QVERIFY(list.searchBox()->isVisible());
    });
}

void TestProducts::reservedProductsUntouchable_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("action");
    // Six rows: both reserved ids crossed with change, delete and choose.
    for (qint64 id : {7777, 7778}) {
        for (const char* action : {"change", "delete", "choose"})
            QTest::addRow("%lld %s", id, action) << id << QString::fromLatin1(action);
    }
}

// For a reserved id, the action must open no card, show no message, run no SQL statement and
// return no choice. The product and its single operation must remain.
void TestProducts::reservedProductsUntouchable()
{
    QFETCH(qint64, id);
    QFETCH(QString, action);
    Plant plant;
    ProductList list(plant.dm, nullptr);
    MessageLog log;
    bool cardShown = false;
    const bool choosing = action == u"choose"_qs;
    std::optional<Choice> choice;
    // The lambda is invoked on the spot so the statement count can be held in a const.
    const int statements = [&] {
        int before = 0;
        whileOpen(list, [&] { if (choosing) choice = list.choose(); else list.openMaintenance(); }, [&] {
            QVERIFY(plant.dm.izdel().locate(u"id"_qs, id));
            // Only statements issued between here and the click's end are counted, so the list's
            // own opening queries are left out.
            before = plant.db.statementCount();
            // opensModal reports whether the click opened any modal dialog.
            cardShown = test::opensModal(
                [&] { child(&list, action == u"delete"_qs ? u"Button3"_qs : u"Button2"_qs)->click(); });
            before = plant.db.statementCount() - before;
        });
        return before;
    }();
    QVERIFY(!cardShown);
    QVERIFY(!choice);
    QVERIFY(log.shown().isEmpty());
    QCOMPARE(statements, 0);
    QCOMPARE(plant.products(id), 1);
    QCOMPARE(plant.operations(id), 1);
}

// Shift records that stay keep the product and the operations they use:
// without them their pay would drop out of the register.
void TestProducts::deleteQuestions_data()
{
    // Row "operations: No, Yes" deletes 3004 but leaves its 2 operations. The orphan checks in
    // deleteQuestions allow that, since they examine only shift records and norms.
    QTest::addColumn<qint64>("id");
    // Row 3007 answers one Yes to kAskProduct, yet product and record stay: its only record is
    // from 1999, before the cutoff, so no shift question is asked and the delete ends in
    // kProductInUse.
    QTest::addColumn<QString>("answers"); // Y / N in the order asked
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("operations");
    QTest::addColumn<int>("shifts");
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("refusal"); // the error shown after the questions
    QTest::newRow("nothing else, Yes") << qint64(3003) << u"Y"_qs << QStringList{kAskProduct} << 0 << 0 << 0 << QString();
    QTest::newRow("nothing else, No") << qint64(3003) << u"N"_qs << QStringList{kAskProduct} << 0 << 0 << 1 << QString();
    QTest::newRow("operations: Yes, Yes") << qint64(3004) << u"YY"_qs << QStringList{kAskOperations, kAskProduct} << 0 << 0 << 0 << QString();
    QTest::newRow("operations: No, Yes keeps them") << qint64(3004) << u"NY"_qs << QStringList{kAskOperations, kAskProduct} << 2 << 0 << 0 << QString();
    QTest::newRow("operations: Yes, No") << qint64(3004) << u"YN"_qs << QStringList{kAskOperations, kAskProduct} << 0 << 0 << 1 << QString();
    QTest::newRow("shift records: Yes") << qint64(3005) << u"Y"_qs << QStringList{kAskShifts} << 0 << 0 << 0 << QString();
    QTest::newRow("shift records: No") << qint64(3005) << u"N"_qs << QStringList{kAskShifts} << 0 << 2 << 1 << QString();
    QTest::newRow("both: No, Yes") << qint64(3006) << u"NY"_qs << QStringList{kAskOperations, kAskShifts} << 1 << 0 << 0 << QString();
    QTest::newRow("both: Yes, Yes") << qint64(3006) << u"YY"_qs << QStringList{kAskOperations, kAskShifts} << 0 << 0 << 0 << QString();
    QTest::newRow("both: Yes, No keeps the operation in use")
        << qint64(3006) << u"YN"_qs << QStringList{kAskOperations, kAskShifts, kOperationsInUse} << 1 << 1 << 1 << QString(kOperationsInUse);
    QTest::newRow("shift records before 2000 keep the product")
        << qint64(3007) << u"Y"_qs << QStringList{kAskProduct, kProductInUse} << 0 << 1 << 1 << QString(kProductInUse);
}

void TestProducts::deleteQuestions()
{
    QFETCH(qint64, id);
    QFETCH(QString, answers);
    QFETCH(QStringList, asked);
    QFETCH(int, operations);
    QFETCH(int, shifts);
    QFETCH(int, product);
    QFETCH(QString, refusal);
    Plant plant;
    ProductList list(plant.dm, nullptr);
    MessageLog log;
    // One queued answer per question, consumed in the order the questions are asked.
    for (const QChar a : answers)
        log.answerNext(a == u'Y');
    // Sums the rows of all other products across the three tables; that total must not change,
    // whatever is answered.
    const QString others = u"select (select count(*) from accounts_dep.oper where i_id <> :id)"
                           " + (select count(*) from accounts_dep.smena where i_id <> :id)"
                           " + (select count(*) from cmn_gds_and_srv.gds_and_srv where id <> :id)"_qs;
    const int othersBefore = plant.count(others, {{u"id"_qs, id}});
    int rowsAfter = -1;
    whileOpen(list, [&] { list.openMaintenance(); }, [&] {
        QVERIFY(plant.dm.izdel().locate(u"id"_qs, id));
        child(&list, u"Button3"_qs)->click();
        rowsAfter = plant.dm.izdel().rowCount();
    });
    QCOMPARE(log.texts(), asked);
    for (const auto& shown : log.shown()) {
        QCOMPARE(shown.caption, u"Удаление"_qs);
        // Every box is captioned Удаление; only the refusal uses the Error icon, and questions use
        // Question.
        QCOMPARE(int(shown.icon), int(shown.text == refusal ? msg::Icon::Error : msg::Icon::Question));
    }
    QCOMPARE(plant.operations(id), operations);
    QCOMPARE(plant.shifts(id), shifts);
    QCOMPARE(plant.products(id), product);
    // The list must re-read after a delete attempt, refusals included, so its row count matches
    // the table.
    QCOMPARE(rowsAfter, plant.count(u"select count(*) from accounts_dep.izdel"_qs)); // re-read
    QCOMPARE(plant.count(others, {{u"id"_qs, id}}), othersBefore); // nothing of other products
    // No shift record and no norm lost what it refers to.
    QCOMPARE(plant.count(uR"(select count(*) from accounts_dep.smena s
                              where not exists (select 1 from cmn_gds_and_srv.gds_and_srv g where g.id = s.i_id)
                                 or (s.o_id <> 0 and not exists (select 1 from accounts_dep.oper o where o.id = s.o_id)))"_qs), 0);
    QCOMPARE(plant.count(uR"(select count(*) from accounts_dep.norm n
                              where not exists (select 1 from accounts_dep.oper o where o.id = n.o_id))"_qs), 0);
}

void TestProducts::failedDeleteLeavesEverything()
{
    Plant plant;
    // The trigger raises on deleting any product row, so the deletion of 3006 fails at the product
    // step with the server's text.
    plant.fresh.side().execScript(uR"(
        create function pg_temp_guard() returns trigger language plpgsql as $$
        begin
            raise exception 'Изделие занято';
        end $$;
        create trigger keep_products before delete on cmn_gds_and_srv.gds_and_srv
            for each row execute function pg_temp_guard();
    )"_qs);
    ProductList list(plant.dm, nullptr);
    MessageLog log; // every question answered Yes
    whileOpen(list, [&] { list.openMaintenance(); }, [&] {
        QVERIFY(plant.dm.izdel().locate(u"id"_qs, 3006));
        child(&list, u"Button3"_qs)->click();
        QVERIFY(list.isVisible()); // the error does not close the list
    });
    // Two questions answered Yes, then the error that carries the trigger's message.
    QCOMPARE(log.shown().size(), 3);
    QCOMPARE(log.shown().at(2).icon, msg::Icon::Error);
    QVERIFY2(log.shown().at(2).text.contains(u"Изделие занято"_qs), qPrintable(log.shown().at(2).text));
    // The operation and shift record of 3006 survive too, although both questions were answered
    // Yes.
    QCOMPARE(plant.operations(3006), 1);
    QCOMPARE(plant.shifts(3006), 1);
    QCOMPARE(plant.products(3006), 1);
}

void TestProducts::shiftCheckCountsFromYear2000_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("since");
    // Each expected date is the first day of the month before today, placed in year 2000. January
    // 2026 gives 2000-12-01, February gives 2000-01-01, and December 2031 gives 2000-11-01.
    QTest::newRow("January") << QDate(2026, 1, 15) << QDate(2000, 12, 1);
    QTest::newRow("February") << QDate(2026, 2, 1) << QDate(2000, 1, 1);
    QTest::newRow("December") << QDate(2031, 12, 31) << QDate(2000, 11, 1);
}

void TestProducts::shiftCheckCountsFromYear2000()
{
    QFETCH(QDate, today);
    // QTEST compares the result with the "since" column of the current row.
    QTEST(ProductStore::shiftCheckSince(today), "since");
}

// The since date counts inclusively. 3005 has a record on 2000-12-01, counted from that day (2)
// but not from the next (1). 3007's 1999 record is never counted from 2000-01-01.
void TestProducts::shiftCountIncludesTheDay()
{
    Plant plant;
    ProductStore store(plant.dm);
    QCOMPARE(store.shiftCount(3005, QDate(2000, 12, 1)), 2);
    QCOMPARE(store.shiftCount(3005, QDate(2000, 12, 2)), 1);
    QCOMPARE(store.shiftCount(3007, QDate(2000, 1, 1)), 0);
    QCOMPARE(store.operationCount(3004), 2);
}

// Each decoy resembles the brand without its special characters. If the search or duplicate check
// treated quotes, % or backslashes as pattern or quoting syntax, the decoy would be matched, e.g.
// "50%" against "500 штук".
void TestProducts::hostileBrandsStoredAndFound_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("decoy");
    QTest::newRow("apostrophe") << u"O'Neil"_qs << u"ONeil"_qs;
    QTest::newRow("double quotes") << u"ООО \"Ромашка\""_qs << u"ООО Ромашка"_qs;
    QTest::newRow("percent") << u"50%"_qs << u"500 штук"_qs;
    QTest::newRow("backslashes") << u"C:\\temp\\"_qs << u"C:temp"_qs;
}

void TestProducts::hostileBrandsStoredAndFound()
{
    QFETCH(QString, brand);
    QFETCH(QString, decoy);
    Plant plant;
    plant.fresh.side().exec(u"insert into cmn_gds_and_srv.gds_and_srv (s_caption, massa, id_class_item) values (:b, 1, 301)"_qs,
                            {{u"b"_qs, decoy}});
    ProductList list(plant.dm, nullptr);
    MessageLog log;
    int found = -1;
    QString listed;
    // The second add is refused as a duplicate and leaves the card open, so the handler rejects it
    // to return control to the list.
    const auto addBrand = [&] {
        onNextCard([&](QDialog* card) {
            test::typeText(child<QLineEdit>(card, u"Edit1"_qs), brand);
            test::typeText(child<QLineEdit>(card, u"Edit2"_qs), u"1"_qs);
            chooseGroup(card, 301);
            child(card, u"Button1"_qs)->click();
            if (card->isVisible())
                card->reject();
        });
        child(&list, u"Button1"_qs)->click();
    };
    whileOpen(list, [&] { list.openMaintenance(); }, [&] {
        addBrand();
        test::typeText(list.searchBox(), brand);
        // Exactly one row after searching means the decoy was not matched and the brand was found
        // literally.
        found = plant.dm.izdel().rowCount();
        listed = plant.dm.izdel().value(u"marka"_qs).toString();
        QVERIFY(log.shown().isEmpty());
        addBrand(); // the duplicate check sees it too
    });
    QCOMPARE(found, 1);
    QCOMPARE(listed, brand);
    QCOMPARE(log.texts(), QStringList{kDuplicate});
    // The brand is stored once: the first add saved it, and the duplicate was refused.
    QCOMPARE(plant.count(u"select count(*) from cmn_gds_and_srv.gds_and_srv where s_caption = :b"_qs, {{u"b"_qs, brand}}), 1);
}

// QTEST_MAIN supplies main and creates the application object the widgets need.
QTEST_MAIN(TestProducts)
#include "tst_products.moc"
