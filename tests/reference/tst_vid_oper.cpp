/*
 * Checks the operation-type reference in two ways: VidOperStore is called directly, and
 * VidOperList with its card is driven as an operator would use them. The store tests check each
 * refusal outcome, which are empty, duplicate regardless of letter case, and reserved, and then
 * what the row holds afterwards. The window tests walk through adding, renaming and deleting in
 * maintenance mode, and through searching and choosing in chooser mode. Every test builds its own
 * Plant with types 20 to 23 added to the schema's reserved ones. Each window handler is registered
 * with onWindow before the call that shows its window.
 */
#include "reference/vid_oper_card.h"
#include "reference/vid_oper_list.h"
#include "support/gui.h"
#include "support/plant.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tabel;
using test::buttonOf;
using test::onWindow;
using test::opensModal;
using tabel::test::FreshDatabase;
using tabel::test::MessageLog;

namespace {

using Outcome = VidOperStore::Outcome;

// A few types besides the reserved ones of the schema (2, 3 and 7777..7781).
// "500 штук" begins like "50%" but does not contain the percent sign.
struct Plant : test::Plant {
    Plant()
        : test::Plant(uR"(
            insert into accounts_dep.vid_oper (id, vid) values
                (20, 'Сварка'), (21, 'Резка'), (22, 'Ёлочная сборка'), (23, '500 штук');
        )"_qs)
    {
    }
    QString nameOf(qint64 id)
    {
        // Reads through the side connection with the id bound as a parameter, so the check sees
        // what reached the database.
        return fresh.side().scalar(u"select vid from accounts_dep.vid_oper where id=:id"_qs, {{u"id"_qs, id}}).toString();
    }
    int types() { return count(u"select count(*) from accounts_dep.vid_oper"_qs); }
};




// Types a name into the card and presses "Записать"; whether the card closed.
bool saveCard(QDialog* card, const QString& name)
{
    // Cleared first, because a change card opens already filled with the stored name.
    auto* edit = card->findChild<QLineEdit*>(u"Edit1"_qs);
    edit->clear();
    test::typeText(edit, name);
    buttonOf(card, u"Button1"_qs)->click();
    // A refused save leaves the card shown, so visibility after the click tells a saved card from
    // a refused one.
    return !card->isVisible();
}

} // namespace

class TestVidOper : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveRefusals_data();
    void saveRefusals();
    void reservedTypesStay();
    void walkAddChangeDelete();
    void chooserSearchesAndHandsOver();
};

void TestVidOper::saveRefusals_data()
{
    QTest::addColumn<qint64>("renaming"); // 0 adds
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("stored"); // what the saved row holds

    // Outcomes go into the data table as ints, and the slot compares them as ints.
    const int saved = int(Outcome::Saved);
    const int duplicate = int(Outcome::Duplicate);
    const int empty = int(Outcome::EmptyName);
    const int reserved = int(Outcome::Reserved);
    QTest::newRow("blanks only") << qint64(0) << u"   "_qs << empty << QString();
    // These rows show that the duplicate check ignores letter case and surrounding blanks, and
    // treats ё and Ё as one letter in two cases.
    QTest::newRow("lower case of a Cyrillic name") << qint64(0) << u"сварка"_qs << duplicate << QString();
    QTest::newRow("upper case with blanks around") << qint64(0) << u" СВАРКА "_qs << duplicate << QString();
    QTest::newRow("ё against Ё") << qint64(0) << u"ёлочная СБОРКА"_qs << duplicate << QString();
    // Added names are stored trimmed, while quotes, percent signs and backslashes are stored
    // exactly as typed.
    QTest::newRow("new name is trimmed") << qint64(0) << u"  Гибка  "_qs << saved << u"Гибка"_qs;
    QTest::newRow("quote") << qint64(0) << u"O'Neil"_qs << saved << u"O'Neil"_qs;
    QTest::newRow("double quotes") << qint64(0) << u"ООО \"Ромашка\""_qs << saved << u"ООО \"Ромашка\""_qs;
    QTest::newRow("percent and backslash") << qint64(0) << u"50% \\ 1"_qs << saved << u"50% \\ 1"_qs;
    // A type may take its own name in another case, because the duplicate check leaves out the row
    // being renamed; the new spelling is stored.
    QTest::newRow("rename to its own name in another case") << qint64(20) << u"СВАРКА"_qs << saved << u"СВАРКА"_qs;
    // A refused rename leaves the old name, so the stored column holds what was there before.
    QTest::newRow("rename to another's name") << qint64(20) << u"резка"_qs << duplicate << u"Сварка"_qs;
    QTest::newRow("rename to blanks") << qint64(20) << u" "_qs << empty << u"Сварка"_qs;
    QTest::newRow("rename 7777") << qint64(7777) << u"Прочее"_qs << reserved << u"Хоз. работы"_qs;
    QTest::newRow("rename 7778") << qint64(7778) << u"Прочее"_qs << reserved << u"Ср. сдельная"_qs;
}

void TestVidOper::saveRefusals()
{
    QFETCH(qint64, renaming);
    QFETCH(QString, typed);
    QFETCH(int, outcome);
    QFETCH(QString, stored);
    Plant plant;
    VidOperStore store(plant.dm);
    const int before = plant.types();
    // A non-zero id renames that type, and zero adds a new one.
    const VidOperStore::Result r = renaming ? store.rename(renaming, typed) : store.add(typed);
    QCOMPARE(int(r.outcome), outcome);
    const bool added = !renaming && r.outcome == Outcome::Saved;
    // The number of types grows by one only for a saved add; refusals and renames leave it
    // unchanged.
    QCOMPARE(plant.types(), before + (added ? 1 : 0));
    // A rename checks its row whether it was refused or saved, and a saved add is read back by the
    // id in the result; a refused add has no row to read.
    if (renaming)
        QCOMPARE(plant.nameOf(renaming), stored);
    else if (added)
        QCOMPARE(plant.nameOf(r.id), stored);
}

void TestVidOper::reservedTypesStay()
{
    Plant plant;
    VidOperList list(plant.dm, nullptr);
    MessageLog log;
    // Both flags start at the value that would fail, so a handler that never ran cannot pass.
    bool cardOpened = true;
    bool chosen = true;
    onWindow(u"Form8"_qs, [&](QDialog*) {
        ResultSet& rs = plant.dm.vidOper();
        cardOpened = false;
        for (const qint64 id : {7777, 7778}) {
            QVERIFY(rs.locate(u"id"_qs, id));
            // opensModal reports whether pressing Button2 brings up a modal window, and for both
            // reserved rows it must not; the Button3 press that follows must not even ask the
            // delete question.
            cardOpened = cardOpened || opensModal([&] { buttonOf(&list, u"Button2"_qs)->click(); });
            buttonOf(&list, u"Button3"_qs)->click();
        }
    });
    list.openMaintenance();
    QVERIFY(!cardOpened);
    QVERIFY(log.shown().isEmpty()); // not even the question
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.vid_oper where id in (7777, 7778)"_qs), 2);

    onWindow(u"Form8"_qs, [&](QDialog*) {
        QVERIFY(plant.dm.vidOper().locate(u"id"_qs, 7778));
        buttonOf(&list, u"Button2"_qs)->click();
        chosen = !list.isVisible();
    });
    // No value comes back, because choosing the reserved row 7778 was not accepted and the list
    // stayed shown.
    QVERIFY(!list.choose().has_value());
    QVERIFY(!chosen);

    // The store refuses them too, whoever asks.
    VidOperStore store(plant.dm);
    using Removal = VidOperStore::Removal;
    QCOMPARE(store.remove(7777), Removal::Reserved);
    QCOMPARE(store.remove(7778), Removal::Reserved);
    // Type 21 has no operations, so the same store removes it, while 7777 and 7778 survive and
    // make the count two.
    QCOMPARE(store.remove(21), Removal::Removed);
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.vid_oper where id in (7777, 7778, 21)"_qs), 2);
}

void TestVidOper::walkAddChangeDelete()
{
    Plant plant;
    VidOperList list(plant.dm, nullptr);
    MessageLog log;
    ResultSet& rs = plant.dm.vidOper();
    bool searchShown = true;
    QStringList captions;
    QList<bool> closed;
    QString prefilled;
    QStringList listed;
    int rowAfterChange = 0;
    int rowChanged = 0;

    onWindow(u"Form8"_qs, [&](QDialog*) {
        // In maintenance mode the search box is hidden, Button2 reads Изменить and Button1 is the
        // default button.
        searchShown = list.searchBox()->isVisible();
        QCOMPARE(buttonOf(&list, u"Button2"_qs)->text(), u"Изменить"_qs);
        QVERIFY(buttonOf(&list, u"Button1"_qs)->isDefault());
        const QStringList names = {u"O'Neil"_qs, u"ООО \"Ромашка\""_qs, u"50%"_qs};
        for (const QString& name : names) {
            // Each handler is registered before the Button1 press that opens the card, and records
            // the card's caption and whether saving closed it.
            onWindow(u"Form9"_qs, [&](QDialog* card) {
                captions << card->windowTitle();
                closed << saveCard(card, name);
            });
            buttonOf(&list, u"Button1"_qs)->click();
        }
        // The same name in another letter case: refused, the card stays.
        onWindow(u"Form9"_qs, [&](QDialog* card) { closed << saveCard(card, u"o'NEIL"_qs); });
        buttonOf(&list, u"Button1"_qs)->click();

        // Rename "50%": the card opens with the stored name.
        QVERIFY(rs.locate(u"vid"_qs, u"50%"_qs));
        // The row number is kept to show that the list comes back to it after the rename.
        rowChanged = rs.rowNumber();
        onWindow(u"Form9"_qs, [&](QDialog* card) {
            captions << card->windowTitle();
            prefilled = card->findChild<QLineEdit*>(u"Edit1"_qs)->text();
            closed << saveCard(card, u"50% \"брак\""_qs);
        });
        // Emitting doubleClicked on the current index opens the change card for that row, and its
        // caption differs from the add card's.
        list.grid()->doubleClicked(list.grid()->currentIndex());
        rowAfterChange = rs.rowNumber();

        // Delete "O'Neil": No keeps it, Yes deletes it.
        QVERIFY(rs.locate(u"vid"_qs, u"O'Neil"_qs));
        // Only the first delete question is answered No; the second press gets the log's usual
        // answer, and the listed names show that this answer deletes the row.
        log.answerNext(false);
        buttonOf(&list, u"Button3"_qs)->click();
        buttonOf(&list, u"Button3"_qs)->click();
        // Names are read while the list is open, because its result set closes when the list
        // returns.
        for (int r = 0; r < rs.rowCount(); ++r)
            listed << rs.value(r, u"vid"_qs).toString();
    });
    list.openMaintenance();

    QVERIFY(!searchShown);
    QCOMPARE(captions, (QStringList{u"Заведение нового вида операций"_qs, u"Заведение нового вида операций"_qs,
                                    u"Заведение нового вида операций"_qs, u"Изменение данных вида операции"_qs}));
    // The five entries are three saved adds, the refused duplicate and the saved rename; the
    // refused card records no caption, so captions holds four entries.
    QCOMPARE(closed, (QList<bool>{true, true, true, false, true}));
    QCOMPARE(prefilled, u"50%"_qs);
    QCOMPARE(rowAfterChange, rowChanged); // back on the same row number
    QVERIFY(listed.contains(u"ООО \"Ромашка\""_qs));
    QVERIFY(listed.contains(u"50% \"брак\""_qs));
    QVERIFY(!listed.contains(u"O'Neil"_qs));
    QVERIFY(!listed.contains(u"50%"_qs));
    QCOMPARE(log.texts(), (QStringList{u"Такая операция уже заведена!"_qs, u"Удалить вид операции?"_qs,
                                       u"Удалить вид операции?"_qs}));
    QCOMPARE(log.shown().at(0).caption, u"Ошибка"_qs);
    QCOMPARE(log.shown().at(1).caption, u"Удаление"_qs);
    QCOMPARE(int(log.shown().at(1).icon), int(msg::Icon::Question));
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.vid_oper where vid = :v"_qs,
                         {{u"v"_qs, u"ООО \"Ромашка\""_qs}}), 1);
    // Nothing beginning with O is left, so O'Neil was deleted and o'NEIL was never written.
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.vid_oper where vid like 'O%'"_qs), 0);
    QVERIFY(!rs.isOpen()); // closed when the list returns

    // An empty name is refused by the card itself.
    log.clear();
    // The card is shown alone, without the list, and refuses the blank name itself with a message
    // of its own.
    list.card()->startAdd();
    onWindow(u"Form9"_qs, [&](QDialog* card) { closed << saveCard(card, u"  "_qs); });
    showModal(list.card(), nullptr);
    QCOMPARE(closed.last(), false);
    QCOMPARE(log.texts(), QStringList{u"Все поля должны быть заполнены!"_qs});
}

void TestVidOper::chooserSearchesAndHandsOver()
{
    Plant plant;
    // A type named exactly 50% is added before the list reads its rows, next to 500 штук.
    plant.fresh.side().exec(u"insert into accounts_dep.vid_oper (id, vid) values (24, '50%')"_qs);
    VidOperList list(plant.dm, nullptr);
    ResultSet& rs = plant.dm.vidOper();
    bool searchShown = false;
    QString buttonText;
    bool chooseIsDefault = false;
    bool addHidden = false;
    QStringList narrowed;
    QStringList percent;

    onWindow(u"Form8"_qs, [&](QDialog*) {
        searchShown = list.searchBox()->isVisible();
        buttonText = buttonOf(&list, u"Button2"_qs)->text();
        chooseIsDefault = buttonOf(&list, u"Button2"_qs)->isDefault();
        addHidden = !buttonOf(&list, u"Button1"_qs)->isVisible() && !buttonOf(&list, u"Button3"_qs)->isVisible();
        // Names beginning with the text, letter case aside; "%" is a plain
        // character.
        test::typeText(list.searchBox(), u"50%"_qs);
        for (int r = 0; r < rs.rowCount(); ++r)
            percent << rs.value(r, u"vid"_qs).toString();
        list.searchBox()->clear();
        // Lower-case ё finds Ёлочная сборка, so the search ignores letter case for this letter as
        // well.
        test::typeText(list.searchBox(), u"ё"_qs);
        for (int r = 0; r < rs.rowCount(); ++r)
            narrowed << rs.value(r, u"vid"_qs).toString();
        QTest::keyClick(list.searchBox(), Qt::Key_Return); // the default button chooses
    });
    const std::optional<Choice> choice = list.choose();

    QVERIFY(searchShown);
    QCOMPARE(buttonText, u"Выбрать"_qs);
    QVERIFY(chooseIsDefault);
    QVERIFY(addHidden);
    QCOMPARE(percent, QStringList{u"50%"_qs});
    QCOMPARE(narrowed, QStringList{u"Ёлочная сборка"_qs});
    QVERIFY(choice.has_value());
    QCOMPARE(choice->id, qint64(22));
    QCOMPARE(choice->name, u"Ёлочная сборка"_qs);
    // After a choice the search box is hidden again and the result set is closed.
    QVERIFY(!list.searchBox()->isVisibleTo(&list));
    QVERIFY(!rs.isOpen());

    // From the main menu again: every type, no search box.
    int rows = 0;
    // Opened for maintenance after a search, the list shows every type, so the chooser's filter
    // does not carry over.
    onWindow(u"Form8"_qs, [&](QDialog*) {
        searchShown = list.searchBox()->isVisible();
        rows = rs.rowCount();
    });
    list.openMaintenance();
    QVERIFY(!searchShown);
    QCOMPARE(rows, plant.types());
}

QTEST_MAIN(TestVidOper)
#include "tst_vid_oper.moc"
