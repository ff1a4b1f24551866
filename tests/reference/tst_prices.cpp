/*
 * Drives the price maintenance end to end against a seeded database: the shift price arithmetic,
 * the operation store's refusals, the price list dialog with its operation card and norm editor,
 * concurrent saves from two connections, and the Excel export. Most tests build a Plant and then
 * either call a store directly or register onWindow handlers before opening a dialog. Each handler
 * acts while its window is showing and records what it saw, and the test checks those records once
 * the dialog returns. The helpers at the top type into grid cells and double-click rows the way an
 * operator would. Results are read back both from the dialog models and by SQL counts.
 */
#include "reference/norm_editor.h"
#include "reference/price_card.h"
#include "reference/price_list.h"
#include "reference/vid_oper_list.h"
#include "spreadsheet/excel_export.h"
#include "spreadsheet/xlsx_book.h"
#include "support/spreadsheet.h"
#include "support/gui.h"
#include "support/plant.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <thread>

using namespace tabel;
using test::EnvScope;
using test::readWorkbook;
using test::buttonOf;
using test::onWindow;
using test::opensModal;
using tabel::test::FreshDatabase;
using tabel::test::MessageLog;

namespace {

using Outcome = PriceStore::Outcome;

// Products with awkward brands, two types and operations; 35 has no norm
// and so is not listed. Brands in list order: "50%", "500 штук", "O'Neil",
// then the Cyrillic ones.
struct Plant : test::Plant {
    // Seeds two classifier groups, five products, two operation types and six operations.
    // Operation 30 has two norms, norm 100 at price 10 and norm 50 at price 12, and operations 31
    // to 34 have one each. Only 30 carries a nonzero cena_new. The prices 2.675 and 0.8475 feed
    // the rounding and four-decimal display cases below.
    Plant()
        : test::Plant(uR"(
            insert into cmn_classifier.item (id, s_caption) values (101, 'Стеллажи'), (102, 'Тележки');
            insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, id_class_item) values
                (1001, 'Стеллаж СТ-1', 101), (1002, 'O''Neil', 101), (1003, 'ООО "Ромашка"', 102),
                (1004, '50%', 102), (1005, '500 штук', 102);
            insert into accounts_dep.vid_oper (id, vid) values (20, 'Сварка'), (21, 'Резка');
            insert into accounts_dep.oper (id, vid, naimen, i_id, cena_new) values
                (30, 20, 0, 1001, 12.5), (31, 21, 1, 1001, 0), (32, 20, 0, 1002, 0),
                (33, 20, 0, 1004, 0), (34, 20, 0, 1005, 0), (35, 21, 0, 1003, 0);
            insert into accounts_dep.norm (o_id, norma, price, prize) values
                (30, 100, 10, 0), (30, 50, 12, 5), (31, 10, 2.675, 0), (32, 10, 0.8475, 0),
                (33, 5, 1, 0), (34, 5, 1, 0);
        )"_qs)
    {
    }
    // Counts the norm rows naming the operation, so tests see what the database holds whatever a
    // dialog shows.
    int norms(qint64 operId)
    {
        return count(u"select count(*) from accounts_dep.norm where o_id=:o"_qs, {{u"o"_qs, operId}});
    }
};




// Types into a cell of the norm grid the way the operator does and leaves
// the cell with Tab.
void typeIntoCell(QTableView* grid, int row, int column, const QString& text)
{
    const QModelIndex index = grid->model()->index(row, column);
    // Making the cell current first puts both the editor and the later Tab on the right index.
    grid->setCurrentIndex(index);
    if (!grid->indexWidget(index)) // Tab out of the cell before opens the next one
        grid->edit(index);
    // Only a QLineEdit editor is handled; a failing QVERIFY2 marks the test failed and returns
    // from this helper alone, so the caller goes on.
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
    QVERIFY2(editor, "no cell editor");
    // Selecting all makes the typed text replace the cell's value instead of being inserted into
    // it.
    editor->selectAll();
    test::typeText(editor, text);
    // Leaving with Tab commits the typed text to the model; without it the value would stay in the
    // open editor.
    QTest::keyClick(editor, Qt::Key_Tab);
}

QString cell(QTableView* grid, int row, int column)
{
    // Display-role text, so numbers come back formatted by the Russian default locale, e.g.
    // "2,675".
    return grid->model()->index(row, column).data().toString();
}

// A click, then the double-click: the press of the second click falls on
// the row the first one chose, as with a real mouse.
void doubleClickRow(QTableView* grid, int row)
{
    const QRect r = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}



} // namespace

// Qt Test runs these private slots in declaration order; a slot with a _data twin runs once per
// row that twin adds.
class TestPrices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void shiftFactors_data();
    void shiftFactors();
    void operationRefusals_data();
    void operationRefusals();
    void reservedOperationsStay();
    void chooseHandsOverThePriceOfTheShift_data();
    void chooseHandsOverThePriceOfTheShift();
    void walkAddChangeSearchDelete();
    void newOperationGetsItsFirstNorm();
    void normTypedIntoEmptyFirstRow();
    void normCountFollowsAfterSave();
    void lastNormCannotBeDeleted();
    void twoWorkplacesKeepTheLastNorm();
    void twoWorkplacesMakeOneOperation();
    void lowerPriceFollowsInTheList();
    void priceFormat_data();
    void priceFormat();
    void badInputIsRefused_data();
    void badInputIsRefused();
    void excelExport();
};

// Set once for the whole run; expected texts such as "0,00" and typed ones such as "3,5" rely on
// it.
void TestPrices::initTestCase()
{
    // The program runs with the Russian locale: decimal comma.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

// Shift 4 stands for overtime, as the row names say; results are compared as text with four
// decimals.
void TestPrices::shiftFactors_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("dayOff");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("expected");
    // Working day, shifts 1 and 2: the price stays as it is, 10 → 10.0000.
    QTest::newRow("working day, shift 1") << "10.00" << false << 1 << "10.0000";
    QTest::newRow("working day, shift 2") << "10.00" << false << 2 << "10.0000";
    // Day off, shift 3 multiplies by 2.4: 10 × 2.4 = 24.
    QTest::newRow("day off, shift 3") << "10.00" << true << 3 << "24.0000";
    // Day off overtime multiplies by 3: 10 → 30.
    QTest::newRow("day off, overtime: three times") << "10.00" << true << 4 << "30.0000";
    // Working-day overtime multiplies by 1.5: 2.675 × 1.5 = 4.0125, exact at four decimals.
    QTest::newRow("working day, overtime") << "2.675" << false << 4 << "4.0125";
    // 2.675 × 3 = 8.025.
    QTest::newRow("day off, overtime, 2.675") << "2.675" << true << 4 << "8.0250";
    // Working-day shift 3 multiplies by 1.2: 0.8475 × 1.2 = 1.017.
    QTest::newRow("shift 3, 0.8475") << "0.8475" << false << 3 << "1.0170";
    // 0.8475 × 2.4 = 2.034.
    QTest::newRow("day off, shift 3, 0.8475") << "0.8475" << true << 3 << "2.0340";
    // The fifth decimal decides, half to even, on the exact digits.
    QTest::newRow("tie rounds to even, down") << "0.0375" << false << 4 << "0.0562";
    // In the row above, 0.0375 × 1.5 = 0.05625 goes down to the even 0.0562; here 0.0125 × 1.5 =
    // 0.01875 goes up to the even 0.0188.
    QTest::newRow("tie rounds to even, up") << "0.0125" << false << 4 << "0.0188";
    // 0.04125 × 1 keeps five decimals; the tie goes down to the even 0.0412.
    QTest::newRow("tie stays below in shift 1") << "0.04125" << false << 1 << "0.0412";
    // 0.00125 × 1.2 = 0.0015 exactly, so the fifth decimal is already zero.
    QTest::newRow("tie in shift 3") << "0.00125" << false << 3 << "0.0015";
    // Where a double lands on the wrong side of the tie.
    QTest::newRow("1.0011 overtime, double says 1.5017") << "1.0011" << false << 4 << "1.5016";
    // 1.0021 × 1.5 = 1.50315 exactly, a tie going up to the even 1.5032.
    QTest::newRow("1.0021 overtime, double says 1.5031") << "1.0021" << false << 4 << "1.5032";
    // 0.8475 × 1.5 = 1.27125, a tie going down to the even 1.2712.
    QTest::newRow("0.8475 overtime, tie to even") << "0.8475" << false << 4 << "1.2712";
    // Zero stays zero under the largest factor, still printed with four decimals.
    QTest::newRow("zero") << "0" << true << 4 << "0.0000";
}

void TestPrices::shiftFactors()
{
    QFETCH(QString, price);
    QFETCH(bool, dayOff);
    QFETCH(int, shift);
    QFETCH(QString, expected);
    // The parsed price is dereferenced without a check because every row's string is a valid
    // number; toString(4) fixes four decimals so "10.0000" compares as text.
    QCOMPARE(shiftPiecePrice(*Decimal::parse(price), dayOff, shift).toString(4), expected);
}

void TestPrices::operationRefusals_data()
{
    QTest::addColumn<qint64>("changing"); // 0 adds
    QTest::addColumn<qint64>("vid");
    QTest::addColumn<int>("naimen");
    QTest::addColumn<qint64>("izdel");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<qint64>("id"); // -1: a new operation

    // Outcomes sit in an int column and are compared as ints.
    const int saved = int(Outcome::Saved);
    const int duplicate = int(Outcome::Duplicate);
    // Operation 30 already is type 20, kind 0, product 1001: Duplicate, with 0 as the id expected
    // back.
    QTest::newRow("same type, kind and product") << qint64(0) << qint64(20) << 0 << qint64(1001) << duplicate << qint64(0);
    // Kind 1 with type 20 on product 1001 is in no seeded row, so a new row is written; its id is
    // not known in advance and goes unchecked.
    QTest::newRow("another kind") << qint64(0) << qint64(20) << 1 << qint64(1001) << saved << qint64(-1);
    // Operation 35 matches all three fields but has no norm: Unpriced, and its id comes back
    // rather than a new row.
    QTest::newRow("an earlier one without norms is found again")
        << qint64(0) << qint64(21) << 0 << qint64(1003) << int(Outcome::Unpriced) << qint64(35);
    // Changing 31 into type 20, kind 0, product 1001 collides with 30: Duplicate, reported with
    // 31's own id.
    QTest::newRow("change into another operation") << qint64(31) << qint64(20) << 0 << qint64(1001) << duplicate << qint64(31);
    // 31 re-saved with its own fields does not count as a duplicate of itself.
    QTest::newRow("change keeping its own fields") << qint64(31) << qint64(21) << 1 << qint64(1001) << saved << qint64(31);
    // The ids 7777 and 7778 are refused as Reserved whatever fields are given.
    QTest::newRow("change of 7777") << qint64(7777) << qint64(21) << 0 << qint64(1005) << int(Outcome::Reserved) << qint64(7777);
    QTest::newRow("change of 7778") << qint64(7778) << qint64(21) << 0 << qint64(1005) << int(Outcome::Reserved) << qint64(7778);
}

void TestPrices::operationRefusals()
{
    QFETCH(qint64, changing);
    QFETCH(qint64, vid);
    QFETCH(int, naimen);
    QFETCH(qint64, izdel);
    QFETCH(int, outcome);
    QFETCH(qint64, id);
    Plant plant;
    PriceStore store(plant.dm);
    const auto table = [&] {
        // Every oper row flattened into one string ordered by id, so any written change, cena_new
        // included, shows as a difference.
        return plant.fresh.side().scalar(
            u"select string_agg(id || ':' || vid || ':' || naimen || ':' || i_id || ':' || cena_new, ' ' order by id) from accounts_dep.oper"_qs).toString();
    };
    const QString before = table();
    // Counted before the call so a successful add can be checked as exactly one more row.
    const int operations = plant.count(u"select count(*) from accounts_dep.oper"_qs);
    const OperationFields f{vid, naimen, izdel};
    // A changing value of 0 marks the add rows; any other value is the id to change.
    const PriceStore::Result r = changing ? store.change(changing, f) : store.add(f);
    QCOMPARE(int(r.outcome), outcome);
    if (id >= 0)
        QCOMPARE(r.id, id);
    // Only a successful add is checked field by field, with cena_new expected to be zero; a
    // successful change is checked only by outcome and id.
    if (r.outcome == Outcome::Saved && !changing) {
        QCOMPARE(plant.count(u"select count(*) from accounts_dep.oper"_qs), operations + 1);
        QCOMPARE(plant.count(u"select count(*) from accounts_dep.oper where id=:id and vid=:v and naimen=:n and i_id=:i and cena_new=0"_qs,
                             {{u"id"_qs, r.id}, {u"v"_qs, vid}, {u"n"_qs, naimen}, {u"i"_qs, izdel}}), 1);
    } else if (r.outcome != Outcome::Saved) {
        QCOMPARE(table(), before); // nothing written
    }
}

void TestPrices::reservedOperationsStay()
{
    Plant plant;
    ExcelExport excel;
    PriceList list(plant.dm, excel, nullptr);
    MessageLog log;
    // Starts true and is cleared inside the handler, so the check below also fails if the handler
    // never ran.
    bool cardOpened = true;
    onWindow(u"Form4"_qs, [&](QDialog*) {
        ResultSet& oper = plant.dm.oper();
        cardOpened = false;
        // On each reserved row Button2 must open no modal window, and Button3 must neither delete
        // nor ask, which the empty message log then confirms.
        for (const qint64 id : {7777, 7778}) {
            QVERIFY(oper.locate(u"id"_qs, id));
            cardOpened = cardOpened || opensModal([&] { buttonOf(&list, u"Button2"_qs)->click(); });
            buttonOf(&list, u"Button3"_qs)->click();
        }
    });
    list.openMaintenance();
    QVERIFY(!cardOpened);
    QVERIFY(log.shown().isEmpty());

    // In choose mode Button2 on reserved 7777 must leave the list visible, and choose must end
    // without a choice.
    bool stillOpen = false;
    onWindow(u"Form4"_qs, [&](QDialog*) {
        QVERIFY(plant.dm.oper().locate(u"id"_qs, 7777));
        buttonOf(&list, u"Button2"_qs)->click();
        stillOpen = list.isVisible();
    });
    QVERIFY(!list.choose(false, 1).has_value());
    QVERIFY(stillOpen);

    // The store refuses both reserved ids but removes 35, which has no norm, so two of the three
    // ids remain.
    PriceStore store(plant.dm);
    QCOMPARE(store.remove(7777), PriceStore::Removal::Reserved);
    QCOMPARE(store.remove(7778), PriceStore::Removal::Reserved);
    QCOMPARE(store.remove(35), PriceStore::Removal::Removed);
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.oper where id in (7777, 7778, 35)"_qs), 2);
}

void TestPrices::chooseHandsOverThePriceOfTheShift_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("listed"); // brands the search leaves
    QTest::addColumn<qint64>("operId");
    QTest::addColumn<bool>("dayOff");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("cena");
    QTest::addColumn<QString>("text");

    // Both operations of "Стеллаж СТ-1" (30 and 31) match "ст-1" in any letter case.
    const QStringList stellage = {u"Стеллаж СТ-1"_qs, u"Стеллаж СТ-1"_qs};
    // Operation 30's norms cost 10 and 12; the lower one, 10, times 2.4 for a day-off shift 3
    // gives 24.
    QTest::newRow("lowest of two norms, day off, shift 3")
        << QString() << QStringList() << qint64(30) << true << 3 << "24.0000" << u"Стеллаж СТ-1; Сварка; Готовая продукция"_qs;
    // Same operation on a working-day shift 1: factor 1, so 10.
    QTest::newRow("lowest of two norms, working day, shift 1")
        << QString() << QStringList() << qint64(30) << false << 1 << "10.0000" << u"Стеллаж СТ-1; Сварка; Готовая продукция"_qs;
    // Operation 31: 2.675 × 3 on day-off overtime = 8.025; its naimen 1 reads as "Заготовки".
    QTest::newRow("contains, any letter case")
        << u"ст-1"_qs << stellage << qint64(31) << true << 4 << "8.0250" << u"Стеллаж СТ-1; Резка; Заготовки"_qs;
    // If % worked as a wildcard, "500 штук" would match too; only "50%" must be left, and 1 × 1.2
    // = 1.2.
    QTest::newRow("percent sign is a plain character")
        << u"0%"_qs << QStringList{u"50%"_qs} << qint64(33) << false << 3 << "1.2000" << u"50%; Сварка; Готовая продукция"_qs;
    // The quote is searched as plain text; operation 32's 0.8475 × 1.2 = 1.017.
    QTest::newRow("quote") << u"'n"_qs << QStringList{u"O'Neil"_qs} << qint64(32) << false << 3 << "1.0170"
                           << u"O'Neil; Сварка; Готовая продукция"_qs;
}

void TestPrices::chooseHandsOverThePriceOfTheShift()
{
    QFETCH(QString, search);
    QFETCH(QStringList, listed);
    QFETCH(qint64, operId);
    QFETCH(bool, dayOff);
    QFETCH(int, shift);
    QFETCH(QString, cena);
    QFETCH(QString, text);
    Plant plant;
    ExcelExport excel;
    PriceList list(plant.dm, excel, nullptr);
    ResultSet& oper = plant.dm.oper();
    QStringList seen;
    QString buttonText;
    // Starts false so the check fails if the handler never ran.
    bool hidden = false;
    onWindow(u"Form4"_qs, [&](QDialog*) {
        buttonText = buttonOf(&list, u"Button2"_qs)->text();
        // In choose mode both add (Button1) and delete (Button3) must be hidden.
        hidden = !buttonOf(&list, u"Button1"_qs)->isVisible() && !buttonOf(&list, u"Button3"_qs)->isVisible();
        test::typeText(list.searchBox(), search);
        // Brands are collected only when a search was typed; with no search the expected list is
        // empty as well.
        for (int r = 0; !search.isEmpty() && r < oper.rowCount(); ++r)
            seen << oper.value(r, u"marka"_qs).toString();
        // Makes the wanted operation current before Выбрать is pressed.
        QVERIFY(oper.locate(u"id"_qs, operId));
        buttonOf(&list, u"Button2"_qs)->click();
    });
    // choose shows the list and hands back the choice priced for the given day and shift.
    const std::optional<PriceChoice> c = list.choose(dayOff, shift);
    QCOMPARE(buttonText, u"Выбрать"_qs);
    QVERIFY(hidden);
    QCOMPARE(seen, listed);
    QVERIFY(c.has_value());
    QCOMPARE(c->operId, operId);
    // plant.count returns the query's single integer, so it serves here to read the row's i_id,
    // naimen and vid.
    QCOMPARE(c->izdelId, qint64(plant.count(u"select i_id from accounts_dep.oper where id=:id"_qs, {{u"id"_qs, operId}})));
    QCOMPARE(c->naimen, plant.count(u"select naimen from accounts_dep.oper where id=:id"_qs, {{u"id"_qs, operId}}));
    QCOMPARE(c->vidId, qint64(plant.count(u"select vid from accounts_dep.oper where id=:id"_qs, {{u"id"_qs, operId}})));
    QCOMPARE(c->cena.toString(4), cena);
    QCOMPARE(c->operationText, text);
    // The operation text must equal brand, type and kind text joined by "; ", so both ways of
    // building it agree.
    QCOMPARE(c->marka + u"; "_qs + c->vid + u"; "_qs + productKindText(c->naimen), text);
    // Everything the position dialog needs is in the choice: Oper is back
    // as it was before the list opened, closed and unfiltered.
    QVERIFY(!oper.isOpen());
    QVERIFY(!oper.isFiltered());
}

void TestPrices::walkAddChangeSearchDelete()
{
    Plant plant;
    ExcelExport excel;
    PriceList list(plant.dm, excel, nullptr);
    PriceCard* card = list.card();
    // The product picker is replaced by a hook giving product 1005 with padded spaces; the card is
    // expected to show and store the brand trimmed.
    card->chooseProduct = [] { return std::optional<Choice>(Choice{1005, u"  500 штук "_qs}); };
    MessageLog log;
    ResultSet& oper = plant.dm.oper();
    QStringList captions;
    QList<bool> closed;
    QStringList prefilled;
    QStringList searched;
    QString normEditorCaption;
    int rowsBefore = 0, rowsAfterDelete = 0;

    // Presses "Записать" and tells whether the card closed.
    const auto save = [](QDialog* d) {
        buttonOf(d, u"Button1"_qs)->click();
        // A hidden card after the click means it accepted the data and closed; a refusal leaves it
        // open.
        return !d->isVisible();
    };
    onWindow(u"Form4"_qs, [&](QDialog*) {
        // Rows before any change, so the row count after the final delete can be compared with it.
        rowsBefore = oper.rowCount();
        // Add with nothing chosen: refused.
        onWindow(u"Form10"_qs, [&](QDialog* d) {
            captions << d->windowTitle();
            // With no product or type chosen the save is refused with the fill-all-fields message.
            closed << save(d);
        });
        // Button1 of the list opens the new-operation card.
        buttonOf(&list, u"Button1"_qs)->click();

        // Add "500 штук; Резка; Заготовки": the product through its hook,
        // the type from the operation type list; the norm editor follows.
        onWindow(u"Form10"_qs, [&](QDialog* d) {
            // Button3 takes the product through the chooseProduct hook; Button4 then opens the
            // operation type list.
            buttonOf(d, u"Button3"_qs)->click();
            onWindow(u"Form8"_qs, [&](QDialog* types) {
                QVERIFY(plant.dm.vidOper().locate(u"vid"_qs, u"Резка"_qs));
                // Button2 of the type list picks the located type.
                buttonOf(types, u"Button2"_qs)->click();
            });
            buttonOf(d, u"Button4"_qs)->click();
            // Kind index 1 is "Заготовки", as the nmn check below confirms.
            d->findChild<QComboBox*>(u"ComboBox1"_qs)->setCurrentIndex(1);
            prefilled << d->findChild<QLineEdit*>(u"Edit1"_qs)->text() << d->findChild<QLineEdit*>(u"Edit2"_qs)->text();
            // Registered before Записать because saving a new operation brings up its norm editor;
            // norm 120 at price 3,5 goes into its empty first row.
            onWindow(u"Form22"_qs, [&](QDialog* norms) {
                normEditorCaption = norms->windowTitle();
                auto* grid = norms->findChild<QTableView*>(u"DBGrid1"_qs);
                typeIntoCell(grid, 0, 0, u"120"_qs);
                typeIntoCell(grid, 0, 1, u"3,5"_qs);
                buttonOf(norms, u"Button1"_qs)->click();
            });
            closed << save(d);
        });
        buttonOf(&list, u"Button1"_qs)->click();
        // After the save the list stands on the new row, so its id is read from the current
        // record.
        const qint64 added = oper.value(u"id"_qs).toLongLong(); // the list stands on it
        QCOMPARE(oper.value(u"marka"_qs).toString(), u"500 штук"_qs);
        QCOMPARE(oper.value(u"nmn"_qs).toString(), u"Заготовки"_qs);
        // The stored value reads back as 3.5, not as the locale-formatted 3,5.
        QCOMPARE(oper.value(u"cena"_qs).toString(), u"3.5"_qs);

        // Change it into an operation that exists: refused, the card stays.
        onWindow(u"Form10"_qs, [&](QDialog* d) {
            captions << d->windowTitle();
            // The change card comes prefilled with brand, type and kind of the current row.
            prefilled << d->findChild<QLineEdit*>(u"Edit1"_qs)->text() << d->findChild<QLineEdit*>(u"Edit2"_qs)->text()
                      << d->findChild<QComboBox*>(u"ComboBox1"_qs)->currentText();
            onWindow(u"Form8"_qs, [&](QDialog* types) {
                QVERIFY(plant.dm.vidOper().locate(u"vid"_qs, u"Сварка"_qs));
                buttonOf(types, u"Button2"_qs)->click();
            });
            buttonOf(d, u"Button4"_qs)->click();
            // Сварка with kind index 0 equals operation 34 (type 20, kind 0, product 1005):
            // refused, and the card stays open.
            d->findChild<QComboBox*>(u"ComboBox1"_qs)->setCurrentIndex(0);
            closed << save(d);
            // Blanks: "Заготовки" of "Сварка" is free.
            d->findChild<QComboBox*>(u"ComboBox1"_qs)->setCurrentIndex(1);
            closed << save(d);
        });
        // oper.rowNumber counts from 1 while grid rows count from 0, hence the minus one.
        doubleClickRow(list.grid(), oper.rowNumber() - 1); // "Цены" not ticked: the card
        // Locating by the same id shows the change kept the row's id.
        QVERIFY(oper.locate(u"id"_qs, added));
        QCOMPARE(oper.value(u"vid"_qs).toString(), u"Сварка"_qs);
        QCOMPARE(oper.value(u"nmn"_qs).toString(), u"Заготовки"_qs);

        // "Цены" ticked: a double-click opens the norm editor.
        list.findChild<QCheckBox*>(u"CheckBox1"_qs)->setChecked(true);
        // With the box ticked the double-click opens Form22 instead of the card; only its caption
        // is recorded.
        onWindow(u"Form22"_qs, [&](QDialog* d) { captions << d->windowTitle(); });
        doubleClickRow(list.grid(), oper.rowNumber() - 1);

        // Search: brands containing the text.
        test::typeText(list.searchBox(), u"00 ш"_qs);
        // Only rows whose brand contains "00 ш" remain: operation 34 and the changed one, both now
        // Сварка.
        for (int r = 0; r < oper.rowCount(); ++r)
            searched << oper.value(r, u"marka"_qs).toString() + u'/' + oper.value(r, u"vid"_qs).toString();

        // Delete: No keeps it, Yes deletes the current one.
        QVERIFY(oper.locate(u"id"_qs, added));
        // The next confirmation is answered No, so the first Button3 press keeps the row and the
        // second press deletes it.
        log.answerNext(false);
        buttonOf(&list, u"Button3"_qs)->click();
        buttonOf(&list, u"Button3"_qs)->click();
        // Clearing the search brings back every row, so the count compares with the one taken
        // before adding.
        list.searchBox()->clear();
        rowsAfterDelete = oper.rowCount();
    });
    list.openMaintenance();

    QCOMPARE(captions, (QStringList{u"Заведение новой цены за операцию"_qs, u"Изменение данных о цене за операцию"_qs,
                                    u"Норматив"_qs}));
    QCOMPARE(normEditorCaption, u"Норматив"_qs);
    // Refused add, saved add, refused change, saved change.
    QCOMPARE(closed, (QList<bool>{false, true, false, true}));
    // Edit1 and Edit2 of the new card after choosing, then brand, type and kind prefilled in the
    // change card.
    QCOMPARE(prefilled, (QStringList{u"500 штук"_qs, u"Резка"_qs, u"500 штук"_qs, u"Резка"_qs, u"Заготовки"_qs}));
    QCOMPARE(searched, (QStringList{u"500 штук/Сварка"_qs, u"500 штук/Сварка"_qs}));
    QCOMPARE(rowsAfterDelete, rowsBefore);
    QCOMPARE(log.texts(), (QStringList{u"Все поля должны быть заполнены!"_qs,
                                       u"Операция с такими параметрами уже заведена!"_qs, u"Удалить операцию?"_qs,
                                       u"Удалить операцию?"_qs}));
    QCOMPARE(log.shown().at(1).caption, u"Ошибка"_qs);
    QCOMPARE(log.shown().at(2).caption, u"Удаление"_qs);
    // Only operation 34 is left on product 1005.
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.oper where i_id=1005"_qs), 1);
    // Its norm went with it: no norm is left naming a missing operation.
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.norm where norma=120 and price=3.5"_qs), 0);
    QVERIFY(!oper.isOpen());
}

void TestPrices::newOperationGetsItsFirstNorm()
{
    // An operation saved without norms: adding it again brings up its norm
    // editor instead of a refusal. Closing that with the close box leaves it
    // unlisted, as before.
    Plant plant;
    ExcelExport excel;
    PriceList list(plant.dm, excel, nullptr);
    // The hooks pick product 1003 and type Резка, so with the kind left as it starts the card
    // matches operation 35, which has no norm.
    list.card()->chooseProduct = [] { return std::optional<Choice>(Choice{1003, u"ООО \"Ромашка\""_qs}); };
    list.card()->chooseOperationType = [] { return std::optional<Choice>(Choice{21, u"Резка"_qs}); };
    MessageLog log;
    ResultSet& oper = plant.dm.oper();
    // Records which operation the norm editor was opened for.
    qint64 editing = 0;
    bool listedAfterClose = true, listedAfterNorm = false;
    // Each round chooses product and type, saves, and runs inEditor inside the norm editor that
    // the Unpriced outcome brings up.
    const auto addAgain = [&](const std::function<void(NormEditor*)>& inEditor) {
        onWindow(u"Form10"_qs, [&](QDialog* d) {
            buttonOf(d, u"Button3"_qs)->click();
            buttonOf(d, u"Button4"_qs)->click();
            onWindow(u"Form22"_qs, [&](QDialog* e) {
                editing = list.normEditor()->operationId();
                inEditor(static_cast<NormEditor*>(e));
            });
            buttonOf(d, u"Button1"_qs)->click();
        });
        buttonOf(&list, u"Button1"_qs)->click();
    };
    onWindow(u"Form4"_qs, [&](QDialog*) {
        addAgain([](NormEditor* e) { e->reject(); }); // the close box
        // Closing the editor without saving leaves 35 out of the list, so locate finds nothing.
        listedAfterClose = oper.locate(u"id"_qs, 35);
        addAgain([](NormEditor* e) {
            // Price 7,25 goes into the empty first row; the norm column stays blank and is stored
            // as 0.
            typeIntoCell(e->grid(), 0, 1, u"7,25"_qs);
            QTest::keyClick(e, Qt::Key_Escape); // Esc is "Сохранить"
        });
        // After the save the list stands on 35.
        listedAfterNorm = oper.value(u"id"_qs).toLongLong() == 35;
    });
    list.openMaintenance();
    QCOMPARE(editing, qint64(35));
    QVERIFY(!listedAfterClose);
    QVERIFY(listedAfterNorm);
    // Neither round showed a refusal message.
    QVERIFY(log.shown().isEmpty());
    // Adding twice made no second row.
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.oper where i_id=1003"_qs), 1);
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.norm where o_id=35 and price=7.25 and norma=0"_qs), 1);
}

void TestPrices::normTypedIntoEmptyFirstRow()
{
    Plant plant;
    NormEditor editor(plant.dm, nullptr);
    // Operation 35 has no norm, so the grid starts with only its empty row.
    editor.load(35);
    QTableView* grid = editor.grid();
    QStringList firstRow;
    int rows = 0;
    onWindow(u"Form22"_qs, [&](QDialog*) {
        QCOMPARE(grid->model()->rowCount(), 1); // just the empty row
        typeIntoCell(grid, 0, 0, u"120"_qs);
        // Norm 120 and bonus 15 are typed; the untouched price shows as 0,00.
        typeIntoCell(grid, 0, 2, u"15"_qs);
        for (int c = 0; c < 3; ++c)
            firstRow << cell(grid, 0, c);
        // Entering the first values turns the empty row into a norm and adds a new empty row.
        rows = grid->model()->rowCount();
        buttonOf(&editor, u"Button1"_qs)->click();
    });
    // showModal runs the editor; the handler above acts while it is open and presses Сохранить.
    showModal(&editor, nullptr);
    QCOMPARE(firstRow, (QStringList{u"120"_qs, u"0,00"_qs, u"15"_qs}));
    QCOMPARE(rows, 2); // the norm and a fresh empty row
    // The price never typed is stored as 0.
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.norm where o_id=35 and norma=120 and prize=15 and price=0"_qs), 1);
    QCOMPARE(plant.norms(35), 1);
    // "Сохранить" re-read the price list: the operation is listed now.
    QVERIFY(plant.dm.oper().locate(u"id"_qs, 35));
    // The norma column of the list holds the norm count, one now.
    QCOMPARE(plant.dm.oper().value(u"norma"_qs).toInt(), 1);
}

void TestPrices::normCountFollowsAfterSave()
{
    Plant plant;
    ExcelExport excel;
    PriceList list(plant.dm, excel, nullptr);
    ResultSet& oper = plant.dm.oper();
    int row = 0, rowAfter = 0;
    QString countAfter;
    QStringList order;
    onWindow(u"Form4"_qs, [&](QDialog*) {
        // With Цены ticked a double-click opens the norm editor instead of the card.
        list.findChild<QCheckBox*>(u"CheckBox1"_qs)->setChecked(true);
        QVERIFY(oper.locate(u"id"_qs, 30));
        // Kept to check that the list returns to the same row after the save.
        row = oper.rowNumber();
        // Operation 30 starts with two norms.
        QCOMPARE(oper.value(u"norma"_qs).toInt(), 2);
        onWindow(u"Form22"_qs, [&](QDialog* d) {
            QTableView* grid = static_cast<NormEditor*>(d)->grid();
            // Norms in norm order, then the empty row.
            typeIntoCell(grid, 2, 0, u"75"_qs);
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                order << cell(grid, r, 0);
            buttonOf(d, u"Button1"_qs)->click();
        });
        doubleClickRow(list.grid(), row - 1);
        rowAfter = oper.rowNumber();
        // Column 5 of the list is the norm count, re-read after the save.
        countAfter = cell(list.grid(), row - 1, 5);
    });
    list.openMaintenance();
    QCOMPARE(order, (QStringList{u"50"_qs, u"75"_qs, u"100"_qs, QString()}));
    QCOMPARE(rowAfter, row);
    QCOMPARE(countAfter, u"3"_qs);
    QCOMPARE(plant.norms(30), 3);
}

void TestPrices::lastNormCannotBeDeleted()
{
    Plant plant;
    NormEditor editor(plant.dm, nullptr);
    editor.load(30);
    QList<int> left;
    onWindow(u"Form22"_qs, [&](QDialog*) {
        // Row 1 is norm 100, as the grid orders norms by norm value and 50 comes first.
        editor.grid()->setCurrentIndex(editor.grid()->model()->index(1, 1));
        // Three presses: the first deletes norm 100, and the next two meet the last norm and leave
        // it.
        for (int i = 0; i < 3; ++i) {
            buttonOf(&editor, u"Button2"_qs)->click();
            left << plant.norms(30);
        }
        // Grid rows minus the empty row: one norm still shown.
        left << editor.grid()->model()->rowCount() - 1;
    });
    showModal(&editor, nullptr);
    QCOMPARE(left, (QList<int>{1, 1, 1, 1}));
    // The current (second) norm went; the first stayed.
    QCOMPARE(plant.count(u"select norma from accounts_dep.norm where o_id=30"_qs), 50);
    // The empty row is no norm: nothing to delete there.
    plant.fresh.side().exec(u"insert into accounts_dep.norm (o_id, norma, price) values (30, 70, 11)"_qs);
    // Reloaded with norms 50 and 70, which puts the empty row at index 2.
    editor.load(30);
    editor.grid()->setCurrentIndex(editor.grid()->model()->index(2, 0));
    // Deleting on the empty row changes nothing, so both norms stay.
    onWindow(u"Form22"_qs, [&](QDialog*) { buttonOf(&editor, u"Button2"_qs)->click(); });
    showModal(&editor, nullptr);
    QCOMPARE(plant.norms(30), 2);
}

// Two workplaces deleting the two norms of one operation at once: the
// second waits for the first and then finds the last norm, which stays.
void TestPrices::twoWorkplacesKeepTheLastNorm()
{
    Plant plant;
    // min and max id pick the two seeded norms of operation 30.
    const qint64 first = plant.scalar(u"select min(id) from accounts_dep.norm where o_id = 30"_qs).toLongLong();
    const qint64 second = plant.scalar(u"select max(id) from accounts_dep.norm where o_id = 30"_qs).toLongLong();
    // Keeps the first delete uncommitted so its lock is held while the other workplace tries.
    Transaction tx(plant.db);
    QVERIFY(NormStore(plant.db).remove(30, first));
    // Starts true; only the other thread's result can make it false.
    bool removed = true;
    std::thread other([&] {
        // A second connection named "other", as a second workplace would have.
        Database db(plant.fresh.settings(), u"other"_qs);
        db.open();
        removed = NormStore(db).remove(30, second);
    });
    // Commit only once the other workplace waits for the operation's row.
    QTRY_VERIFY(plant.count(u"select count(*) from pg_stat_activity where datname = current_database() and wait_event_type = 'Lock'"_qs) > 0);
    // The poll above waits on PostgreSQL's pg_stat_activity until some backend waits on a lock;
    // committing earlier would let the other delete run without waiting.
    tx.commit();
    // Joined before checking, so removed holds the thread's final result.
    other.join();
    QVERIFY(!removed);
    // The norm the other workplace targeted is the one left.
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.norm where o_id = 30 and id = :id"_qs, {{u"id"_qs, second}}), 1);
    QCOMPARE(plant.norms(30), 1);
}

// The same new operation saved at two workplaces at once: the second
// waits for the first and then finds it (still without a norm).
void TestPrices::twoWorkplacesMakeOneOperation()
{
    Plant plant;
    // Type 21, kind 1, product 1002 is in no seeded row, so the first add saves.
    const OperationFields f{21, 1, 1002};
    // The first add stays uncommitted, holding its lock while the thread tries the same add.
    Transaction tx(plant.db);
    const PriceStore::Result first = PriceStore(plant.dm).add(f);
    QCOMPARE(first.outcome, Outcome::Saved);
    PriceStore::Result second;
    std::thread other([&] {
        Database db(plant.fresh.settings(), u"other"_qs);
        db.open();
        // The thread gets its own DataModule over its own connection.
        DataModule dm(db);
        second = PriceStore(dm).add(f);
    });
    // Polling until the other add is blocked keeps the race in one order every run.
    QTRY_VERIFY(plant.count(u"select count(*) from pg_stat_activity where datname = current_database() and wait_event_type = 'Lock'"_qs) > 0);
    tx.commit();
    other.join();
    // The second add waited for the first commit, then found the new row still without a norm:
    // Unpriced with the same id.
    QCOMPARE(second.outcome, Outcome::Unpriced);
    QCOMPARE(second.id, first.id);
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.oper where vid = 21 and naimen = 1 and i_id = 1002"_qs), 1);
}

void TestPrices::lowerPriceFollowsInTheList()
{
    Plant plant;
    ExcelExport excel;
    PriceList list(plant.dm, excel, nullptr);
    ResultSet& oper = plant.dm.oper();
    QString before, after;
    onWindow(u"Form4"_qs, [&](QDialog*) {
        // With Цены ticked a double-click opens the norm editor.
        list.findChild<QCheckBox*>(u"CheckBox1"_qs)->setChecked(true);
        QVERIFY(oper.locate(u"id"_qs, 30));
        const int row = oper.rowNumber() - 1;
        // Column 3 shows the operation's lowest norm price, 10 of its 10 and 12.
        before = cell(list.grid(), row, 3);
        onWindow(u"Form22"_qs, [&](QDialog* d) {
            typeIntoCell(static_cast<NormEditor*>(d)->grid(), 0, 1, u"7,5"_qs); // the norm priced 12
            buttonOf(d, u"Button1"_qs)->click();
        });
        doubleClickRow(list.grid(), row);
        // After saving, 7.5 is below 10 and becomes the shown price.
        after = cell(list.grid(), row, 3);
    });
    list.openMaintenance();
    // Every price with as many decimals as the most precise one (0,8475).
    QCOMPARE(before, u"10,0000"_qs);
    QCOMPARE(after, u"7,5000"_qs);
}

void TestPrices::priceFormat_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("shown");
    QTest::newRow("two decimals at least") << 12.5 << u"12,50"_qs;
    QTest::newRow("three when there are") << 12.125 << u"12,125"_qs;
    QTest::newRow("whole") << 3.0 << u"3,00"_qs;
    // The editor shows at most three decimals, so 0.8475 appears as 0,848.
    QTest::newRow("below one") << 0.8475 << u"0,848"_qs;
    // 2.6754 is shown as 2,675.
    QTest::newRow("at most three") << 2.6754 << u"2,675"_qs;
    QTest::newRow("zero") << 0.0 << u"0,00"_qs;
}

void TestPrices::priceFormat()
{
    QFETCH(double, price);
    QFETCH(QString, shown);
    // The static formatter and the grid cell must give the same text.
    QCOMPARE(NormEditor::priceText(price), shown);
    // And so in the grid.
    Plant plant;
    // Operation 31's only norm gets the row's price, read back from column 1 of its first grid
    // row.
    plant.fresh.side().exec(u"update accounts_dep.norm set price=:p where o_id=31"_qs, {{u"p"_qs, price}});
    NormEditor editor(plant.dm, nullptr);
    editor.load(31);
    QCOMPARE(cell(editor.grid(), 0, 1), shown);
}

void TestPrices::badInputIsRefused_data()
{
    QTest::addColumn<int>("row"); // 1 is the empty new row
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString norma = u"В поле «Норматив» должно быть целое число от 0 до 2147483647."_qs;
    const QString price = u"В поле «Цена» должно быть число от 0 до 999999999,9999 (не более 4 знаков после запятой), например 12,50."_qs;
    const QString prize = u"В поле «Премия, %» должно быть целое число от 0 до 2147483647."_qs;
    QTest::newRow("letters as a norm") << 0 << 0 << u"сто"_qs << norma;
    QTest::newRow("fraction as a norm") << 0 << 0 << u"1,5"_qs << norma;
    // Eleven digits exceed the range the message states.
    QTest::newRow("norm too large") << 0 << 0 << u"99999999999"_qs << norma;
    QTest::newRow("negative norm") << 0 << 0 << u"-5"_qs << norma;
    QTest::newRow("negative price") << 0 << 1 << u"-3,50"_qs << price;
    // Far above the price's upper bound.
    QTest::newRow("23-digit price") << 0 << 1 << u"10000000000000000000000"_qs << price;
    // One billion is just past 999999999,9999.
    QTest::newRow("a billion") << 0 << 1 << u"1000000000"_qs << price;
    // Five decimals exceed the four allowed.
    QTest::newRow("five decimals") << 0 << 1 << u"1,00001"_qs << price;
    QTest::newRow("negative bonus") << 0 << 2 << u"-50"_qs << prize;
    // Row 1 is the empty row of operation 31's grid; bad input there is refused as well.
    QTest::newRow("negative into the new row") << 1 << 0 << u"-1"_qs << norma;
    QTest::newRow("letters as a price") << 0 << 1 << u"12р"_qs << price;
    QTest::newRow("two commas") << 0 << 1 << u"1,2,3"_qs << price;
    // Typing a blank over a price is refused, though a price never typed is stored as 0.
    QTest::newRow("cleared price") << 0 << 1 << u" "_qs << price;
    QTest::newRow("percent sign in the bonus") << 0 << 2 << u"5%"_qs << prize;
    QTest::newRow("letters into the new row") << 1 << 1 << u"abc"_qs << price;
}

void TestPrices::badInputIsRefused()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Plant plant;
    MessageLog log;
    NormEditor editor(plant.dm, nullptr);
    // Operation 31 has one norm: norm 10, price 2.675, bonus 0.
    editor.load(31);
    // All norm rows as one string, to show the refusal wrote nothing.
    const auto table = [&] {
        return plant.fresh.side().scalar(u"select string_agg(id || ':' || norma || ':' || price || ':' || prize, ' ') from accounts_dep.norm"_qs).toString();
    };
    const QString before = table();
    QStringList shown;
    onWindow(u"Form22"_qs, [&](QDialog*) {
        typeIntoCell(editor.grid(), row, column, typed);
        // Row 0 is read back after the attempt and must still show its stored values.
        for (int c = 0; c < 3; ++c)
            shown << cell(editor.grid(), 0, c);
        // Сохранить is pressed too, so saving after a refusal is covered as well.
        buttonOf(&editor, u"Button1"_qs)->click();
    });
    showModal(&editor, nullptr);
    // Exactly one message, the one naming the field and its allowed range.
    QCOMPARE(log.texts(), QStringList{message});
    QCOMPARE(log.shown().at(0).caption, u"Ошибка"_qs);
    QCOMPARE(table(), before);
    QCOMPARE(shown, (QStringList{u"10"_qs, u"2,675"_qs, u"0"_qs}));
}

void TestPrices::excelExport()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Exports go into the temporary folder for this test.
    EnvScope folder("TABEL_EXPORT_DIR", dir.path().toUtf8());
    EnvScope noOpen("TABEL_NO_OPEN", "1");
    Plant plant;
    ExcelExport excel;
    PriceList list(plant.dm, excel, nullptr);
    MessageLog log;
    // Button5 of the list runs the export.
    onWindow(u"Form4"_qs, [&](QDialog*) { buttonOf(&list, u"Button5"_qs)->click(); });
    list.openMaintenance();
    QVERIFY(log.shown().isEmpty());
    // The exporter remembers the path it wrote, which is then read back as JSON.
    QVERIFY(!excel.lastSavedFile().isEmpty());
    const QJsonObject book = readWorkbook(excel.lastSavedFile());
    // Cells are keyed "column,row", both counted from 1.
    const QJsonObject cells = book[u"cells"_qs].toObject();
    QVERIFY(!cells.isEmpty());

    // Every operation of the plant, with or without norms, priced by its
    // lowest norm price as the list shows it (cena_new plays no part); the
    // reserved operations stay out.
    const QList<QStringList> expected = {
        {u"Марка"_qs, u"Операция"_qs, u"Цена"_qs, u"Вид"_qs},
        {u"50%"_qs, u"Сварка"_qs, u"1"_qs, u"Готовая продукция"_qs},
        {u"500 штук"_qs, u"Сварка"_qs, u"1"_qs, u"Готовая продукция"_qs},
        {u"O'Neil"_qs, u"Сварка"_qs, u"0.8475"_qs, u"Готовая продукция"_qs},
        {u"ООО \"Ромашка\""_qs, u"Резка"_qs, u"0"_qs, u"Готовая продукция"_qs},
        {u"Стеллаж СТ-1"_qs, u"Резка"_qs, u"2.675"_qs, u"Заготовки"_qs},
        {u"Стеллаж СТ-1"_qs, u"Сварка"_qs, u"10"_qs, u"Готовая продукция"_qs},
    };
    QList<QStringList> actual;
    // Reads one row past the expected ones and stops at the first wholly empty row, so an extra
    // exported row shows up as a mismatch.
    for (int r = 1; r <= expected.size() + 1; ++r) {
        QStringList line;
        for (int c = 1; c <= 4; ++c)
            line << cells[u"%1,%2"_qs.arg(c).arg(r)].toObject()[u"value"_qs].toString();
        if (line.join(QString()).isEmpty())
            break;
        actual << line;
    }
    QCOMPARE(actual, expected);
    // The price is a number, the brand "50%" stays text.
    QCOMPARE(cells[u"3,7"_qs].toObject()[u"type"_qs].toString(), u"number"_qs);
    // Cell 1,2 is the brand "50%", which must not turn into a number.
    QCOMPARE(cells[u"1,2"_qs].toObject()[u"type"_qs].toString(), u"text"_qs);
    // Each column as wide as its longest text, so nothing is cut on opening.
    const QJsonObject widths = book[u"widths"_qs].toObject();
    // The kind column must be wider than the price column; on failure the widths are printed.
    QVERIFY2(widths[u"4"_qs].toDouble() > widths[u"3"_qs].toDouble(), qPrintable(QJsonDocument(widths).toJson()));
    QVERIFY(widths[u"4"_qs].toDouble() >= XlsxBook::displayWidth(u"Готовая продукция"_qs, false));
    // The export leaves Oper closed, as it was before.
    QCOMPARE(plant.dm.oper().isOpen(), false);
}

QTEST_MAIN(TestPrices)
#include "tst_prices.moc"
