/*
 * Checks the worker reference in three places: WorkerList in maintenance mode and in its chooser
 * modes, the WorkerCard it opens for adding and changing, and WorkerStore called directly. Most
 * tests run inside inMaintenance, which shows the list for maintenance and closes it once the body
 * is done. answerCard registers a handler for the next modal card. That handler records what the
 * card showed, fills the card, presses a button, and cancels the card if the press left it open.
 * answerCard and whenModal are called before the click or call that opens the window they handle.
 * Plant seeds departments, positions, roles and four workers.
 */
#include "reference/worker_card.h"
#include "reference/worker_list.h"
#include "support/gui.h"
#include "support/plant.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

using namespace tabel;
using tabel::test::FreshDatabase;
using tabel::test::MessageLog;

namespace {

// Expected when deleting a worker who is still named in any of the records the delete test seeds.
const QString kInUse = u"Работник есть в записях смен, подсобных рабочих, долевых записях или хоз. работах — удалить его нельзя."_qs;

// Four workers in name order (the last one stored with trailing blanks),
// one of them with a position the ERP no longer lists, and the ERP lists
// the card looks up.
struct Plant : test::Plant {
    // setval sets the person sequence so that its next value is 101, which is the id the walk test
    // reads back for the worker it adds.
    Plant()
        : test::Plant(uR"(
            insert into cmn_department.department (id, s_caption) values (1, 'Цех №1'), (2, 'Цех №2');
            insert into hrms_staffpos.staffpos (id, s_caption) values (11, 'Сварщик'), (12, 'Маляр'), (13, 'Слесарь');
            insert into adm_role.roles (id, s_caption) values (21, 'Оператор'), (22, 'Бухгалтер');
            insert into accounts_dep.person (id, fio, s_staffpos_hl) values
                (1, 'Андреев А.А.', 'Сварщик'), (2, 'Борисов Б.Б.', 'Маляр'),
                (3, 'Васильев В.В.', 'Старая должность'), (4, 'Григорьев Г.Г.   ', null);
            select setval('accounts_dep.person_id_seq', 100);
        )"_qs)
    {
    }
    int persons() { return scalar(u"select count(*) from accounts_dep.person"_qs).toInt(); }
    QString staffposOf(int id)
    {
        // Reads through the side connection with the id bound as a parameter; a null position
        // comes back as an empty string.
        return fresh.side().scalar(u"select s_staffpos_hl from accounts_dep.person where id = :id"_qs, {{u"id"_qs, id}}).toString();
    }
};

template <typename T>
T* child(QWidget* w, const QString& name)
{
    // A missing control stops the whole run through qFatal, naming the control and the window, so
    // no null pointer is used later.
    T* c = w->findChild<T*>(name);
    if (!c)
        qFatal("no control %s in %s", qPrintable(name), qPrintable(w->objectName()));
    return c;
}

QPushButton* button(QWidget* w, const QString& name) { return child<QPushButton>(w, name); }

// Reads fio from every row the result set holds now, so after a search it lists only the rows the
// filter left.
QStringList visibleNames(ResultSet& rs)
{
    QStringList names;
    for (int r = 0; r < rs.rowCount(); ++r)
        names << rs.value(r, u"fio"_qs).toString();
    return names;
}

// A real double click: the first click presses the row, the second one
// arrives as a double click.
void doubleClickRow(QAbstractItemView* grid, int row)
{
    // The centre of the row's first cell in viewport coordinates, which is where QTest sends the
    // mouse events.
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Returns whether locate found the id; every caller ignores this and goes on from whatever row is
// current.
bool goToWorker(ResultSet& rs, int id) { return rs.locate(u"id"_qs, id); }

// Shows the list for maintenance and runs `body` while it is open; the
// list is closed afterwards whatever `body` did.
void inMaintenance(WorkerList& list, const std::function<void()>& body)
{
    // Registered before openMaintenance shows the list; after body runs, reject closes the list
    // whatever body left open.
    test::whenModal([&](QWidget*) {
        body();
        list.reject();
    });
    list.openMaintenance();
}

// Fills the next card that comes up and presses `press` on it. A card
// that stays open after the press (a refused save) is cancelled.
struct CardAnswer {
    QString title;
    QString shownFio;
    QString shownStaffpos;
    // -2 is below any index a combo box reports, so an unchanged value shows that the handler
    // never ran.
    int departmentIndex = -2;
    int rolesIndex = -2;
    bool stayedOpen = false;
};
void answerCard(CardAnswer& seen, const std::function<void(QWidget*)>& fill, const QString& press = u"Button1"_qs)
{
    // fill and press are copied into the handler because it runs after answerCard has returned;
    // seen is captured by reference, so it must outlive the card.
    test::whenModal([&seen, fill, press](QWidget* card) {
        seen.title = card->windowTitle();
        seen.shownFio = child<QLineEdit>(card, u"Edit1"_qs)->text();
        seen.shownStaffpos = child<QComboBox>(card, u"LCB_staffpos"_qs)->currentText();
        seen.departmentIndex = child<QComboBox>(card, u"LCB_department"_qs)->currentIndex();
        seen.rolesIndex = child<QComboBox>(card, u"LCB_roles"_qs)->currentIndex();
        if (fill)
            fill(card);
        button(card, press)->click();
        // Visibility right after the press tells a refused save from a closed card; a card left
        // open is cancelled with Button2 so the list can go on.
        seen.stayedOpen = card->isVisible();
        if (seen.stayedOpen)
            button(card, u"Button2"_qs)->click();
    });
}

void setName(QWidget* card, const QString& name)
{
    auto* edit = child<QLineEdit>(card, u"Edit1"_qs);
    // Cleared first, because a change card opens already filled with the stored name.
    edit->clear();
    test::typeText(edit, name);
}

void pick(QWidget* card, const QString& box, const QString& caption)
{
    auto* combo = child<QComboBox>(card, box);
    // findText gives -1 for a caption that is not listed, and that index leaves the box with
    // nothing selected.
    combo->setCurrentIndex(combo->findText(caption));
}

} // namespace

class TestWorkers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void walkAddChangeSearchChooseDelete();
    void chooserModes_data();
    void chooserModes();
    void confirmedChoiceKeepsListOpenOnRefusal();
    void emptyNameRefused_data();
    void emptyNameRefused();
    void deleteRefusedWhileNamed_data();
    void deleteRefusedWhileNamed();
    void hostileTexts_data();
    void hostileTexts();
    void positionOnChange_data();
    void positionOnChange();
    void changeKeepsRowNumber();
    void deletingLastRowGoesToFirst();
    void wheelStepsFocusedLookup();
};

void TestWorkers::walkAddChangeSearchChooseDelete()
{
    Plant p;
    MessageLog log;
    WorkerList list(p.dm);
    ResultSet& workers = p.dm.workers();
    QCOMPARE(list.objectName(), u"Form5"_qs);
    QCOMPARE(list.windowTitle(), u"Список рабочих"_qs);

    QStringList buttons;
    bool addDefault = false;
    CardAnswer added, changed;
    QString staffposAdded;
    QStringList afterAdd, afterChange, searched, afterClear, afterDelete;
    int statementsWhileTyping = -1;
    inMaintenance(list, [&] {
        for (const char* name : {"Button1", "Button2", "Button3", "Button4"}) {
            QPushButton* b = button(&list, QString::fromLatin1(name));
            // A hidden button is recorded as "-", so the comparison also checks that all four
            // buttons are shown.
            buttons << (b->isVisible() ? b->text() : u"-"_qs);
        }
        addDefault = button(&list, u"Button1"_qs)->isDefault() && !button(&list, u"Button2"_qs)->isDefault();

        // The name is typed with blanks around it and is stored trimmed; in name order it lands
        // last.
        answerCard(added, [](QWidget* card) {
            setName(card, u"  Петров П.П.  "_qs);
            pick(card, u"LCB_staffpos"_qs, u"Слесарь"_qs);
        });
        button(&list, u"Button1"_qs)->click();
        afterAdd = visibleNames(workers);
        staffposAdded = p.staffposOf(101);

        goToWorker(workers, 1);
        answerCard(changed, [](QWidget* card) { setName(card, u"Андреева А.А."_qs); });
        // Row 0 holds Андреев, the first name in name order, and the double click opens his change
        // card; his position stays unchanged.
        doubleClickRow(list.grid(), 0);
        afterChange = visibleNames(workers);

        // The statement count is taken before typing, so the difference is the number of
        // statements the search ran; zero means the filter works on rows already read.
        const int before = p.db.statementCount();
        test::typeText(list.searchBox(), u"бор"_qs);
        searched = visibleNames(workers);
        statementsWhileTyping = p.db.statementCount() - before;
        // Three backspaces empty the three-letter search text, and all five workers come back.
        QTest::keyClick(list.searchBox(), Qt::Key_Backspace);
        QTest::keyClick(list.searchBox(), Qt::Key_Backspace);
        QTest::keyClick(list.searchBox(), Qt::Key_Backspace);
        afterClear = visibleNames(workers);

        goToWorker(workers, 101);
        log.answerNext(false); // "No" keeps him
        button(&list, u"Button3"_qs)->click();
        // The second press gets the log's usual answer, and that answer deletes worker 101.
        button(&list, u"Button3"_qs)->click();
        afterDelete = visibleNames(workers);
    });

    QCOMPARE(buttons, (QStringList{u"Добавить"_qs, u"Изменить"_qs, u"Удалить"_qs, u"Выход"_qs}));
    QVERIFY(addDefault);
    QCOMPARE(added.title, u"Заведение данных нового работника"_qs);
    QCOMPARE(added.shownFio, u""_qs);
    QVERIFY(!added.stayedOpen);
    QCOMPARE(afterAdd, (QStringList{u"Андреев А.А."_qs, u"Борисов Б.Б."_qs, u"Васильев В.В."_qs,
                                    u"Григорьев Г.Г.   "_qs, u"Петров П.П."_qs}));
    QCOMPARE(staffposAdded, u"Слесарь"_qs);

    QCOMPARE(changed.title, u"Изменение данных работника"_qs);
    QCOMPARE(changed.shownFio, u"Андреев А.А."_qs);
    QCOMPARE(afterChange.first(), u"Андреева А.А."_qs);
    QCOMPARE(p.staffposOf(1), u"Сварщик"_qs);

    QCOMPARE(searched, QStringList{u"Борисов Б.Б."_qs});
    QCOMPARE(statementsWhileTyping, 0);
    QCOMPARE(afterClear.size(), 5);

    QCOMPARE(log.shown().size(), 2);
    for (const msg::Shown& s : log.shown()) {
        QCOMPARE(s.text, u"Удалить работника?"_qs);
        QCOMPARE(s.caption, u"Удаление"_qs);
        QCOMPARE(int(s.icon), int(msg::Icon::Question));
    }
    QCOMPARE(afterDelete.size(), 4);
    QVERIFY(!afterDelete.contains(u"Петров П.П."_qs));
    QCOMPARE(p.persons(), 4);
    QVERIFY(!workers.isOpen()); // open only while the list is shown

    // The same window then serves as a chooser: Enter in the search box
    // chooses the one worker left.
    std::optional<Choice> chosen;
    // The chooser opens with an empty search; typing Гри leaves only worker 4, and Enter presses
    // the default button.
    test::whenModal([&](QWidget*) {
        test::typeText(list.searchBox(), u"Гри"_qs);
        QTest::keyClick(list.searchBox(), Qt::Key_Return);
    });
    chosen = list.choose(WorkerList::Mode::ForPosition);
    QVERIFY(chosen);
    QCOMPARE(chosen->id, qint64(4));
    // The chosen name comes back without the trailing blanks it is stored with.
    QCOMPARE(chosen->name, u"Григорьев Г.Г."_qs);
    QVERIFY(!workers.isOpen());
}

void TestWorkers::chooserModes_data()
{
    QTest::addColumn<WorkerList::Mode>("mode");
    QTest::addColumn<bool>("addShown");
    // Only the helper-hours chooser offers Button1 for adding a worker.
    QTest::newRow("position dialog") << WorkerList::Mode::ForPosition << false;
    QTest::newRow("helper hours") << WorkerList::Mode::ForHelper << true;
    QTest::newRow("maintenance card") << WorkerList::Mode::ForMaintenanceWork << false;
    QTest::newRow("painter") << WorkerList::Mode::ForPainter << false;
}

void TestWorkers::chooserModes()
{
    QFETCH(WorkerList::Mode, mode);
    QFETCH(bool, addShown);
    Plant p;
    MessageLog log;
    WorkerList list(p.dm);
    // Left over from an earlier showing: a choice starts with all workers.
    list.searchBox()->setText(u"Анд"_qs);

    // addVisible starts opposite to what the row expects, and the other flags start at failing
    // values, so a handler that never ran is caught.
    bool addVisible = !addShown, deleteVisible = true, chooseDefault = false;
    QString chooseText, searchText;
    int rows = 0;
    test::whenModal([&](QWidget*) {
        addVisible = button(&list, u"Button1"_qs)->isVisible();
        deleteVisible = button(&list, u"Button3"_qs)->isVisible();
        chooseText = button(&list, u"Button2"_qs)->text();
        chooseDefault = button(&list, u"Button2"_qs)->isDefault();
        searchText = list.searchBox()->text();
        rows = p.dm.workers().rowCount();
        goToWorker(p.dm.workers(), 4);
        button(&list, u"Button2"_qs)->click();
    });
    const auto chosen = list.choose(mode);
    QCOMPARE(addVisible, addShown);
    QVERIFY(!deleteVisible);
    QCOMPARE(chooseText, u"Выбрать"_qs);
    QVERIFY(chooseDefault);
    QCOMPARE(searchText, u""_qs);
    QCOMPARE(rows, 4);
    QVERIFY(chosen);
    QCOMPARE(chosen->id, qint64(4));
    QCOMPARE(chosen->name, u"Григорьев Г.Г."_qs); // trimmed

    // "Выход" hands nothing over, even after moving through the rows.
    test::whenModal([&](QWidget*) {
        // Moving the current row does not matter here, because Button4 leaves without handing over
        // a choice.
        QTest::keyClick(list.searchBox(), Qt::Key_Down);
        button(&list, u"Button4"_qs)->click();
    });
    QVERIFY(!list.choose(mode));

    // Maintenance afterwards: "Изменить" again, not the default button.
    test::whenModal([&](QWidget*) {
        chooseText = button(&list, u"Button2"_qs)->text();
        chooseDefault = button(&list, u"Button2"_qs)->isDefault();
        deleteVisible = button(&list, u"Button3"_qs)->isVisible();
        addVisible = button(&list, u"Button1"_qs)->isVisible();
        list.reject();
    });
    list.openMaintenance();
    QCOMPARE(chooseText, u"Изменить"_qs);
    QVERIFY(!chooseDefault);
    // Maintenance mode brings back adding and deleting, and Button2 is no longer the default
    // button.
    QVERIFY(deleteVisible && addVisible);
    QVERIFY(log.shown().isEmpty());
}

void TestWorkers::confirmedChoiceKeepsListOpenOnRefusal()
{
    Plant p;
    WorkerList list(p.dm);
    QStringList asked;
    bool answer = false;
    bool openAfterRefusal = false;
    // The callback refuses the first press, so the list must still be shown; the answer is then
    // set to true and the second press chooses, and reject runs only if the list did not close.
    test::whenModal([&](QWidget*) {
        goToWorker(p.dm.workers(), 4);
        button(&list, u"Button2"_qs)->click();
        openAfterRefusal = list.isVisible();
        answer = true;
        button(&list, u"Button2"_qs)->click();
        if (list.isVisible())
            list.reject();
    });
    // The callback gets the list as opener, the row's id and its stored fio, and its return value
    // decides whether the choice goes through.
    const auto chosen = list.choose(WorkerList::Mode::ForHelper, [&](QWidget* opener, qint64 id, const QString& fio) {
        asked << u"%1:%2:%3"_qs.arg(opener == &list).arg(id).arg(fio);
        return answer;
    });
    QVERIFY(openAfterRefusal);
    // The name is handed to the question as stored, untrimmed.
    QCOMPARE(asked, (QStringList{u"1:4:Григорьев Г.Г.   "_qs, u"1:4:Григорьев Г.Г.   "_qs}));
    QVERIFY(chosen);
    QCOMPARE(chosen->id, qint64(4));
}

void TestWorkers::emptyNameRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("changing"); // 0 = a new worker, else his id
    QTest::newRow("new, empty") << u""_qs << 0;
    QTest::newRow("new, blanks") << u"    "_qs << 0;
    QTest::newRow("rename to blanks") << u"   "_qs << 2;
    QTest::newRow("rename to nothing") << u""_qs << 2;
}

// Whether the card opened for an add or a change, an empty or blank name is refused with an error
// message, and the card stays open until answerCard cancels it. Nothing is added or renamed.
void TestWorkers::emptyNameRefused()
{
    QFETCH(QString, name);
    QFETCH(int, changing);
    Plant p;
    MessageLog log;
    WorkerList list(p.dm);
    CardAnswer seen;
    inMaintenance(list, [&] {
        answerCard(seen, [&](QWidget* card) { setName(card, name); });
        if (changing) {
            goToWorker(p.dm.workers(), changing);
            button(&list, u"Button2"_qs)->click();
        } else {
            button(&list, u"Button1"_qs)->click();
        }
    });
    QVERIFY(seen.stayedOpen);
    QCOMPARE(log.shown().size(), 1);
    QCOMPARE(log.shown()[0].text, u"ФИО нужно заполнить!"_qs);
    QCOMPARE(log.shown()[0].caption, u"Ошибка"_qs);
    QCOMPARE(int(log.shown()[0].icon), int(msg::Icon::Error));
    QCOMPARE(p.persons(), 4);
    QCOMPARE(p.scalar(u"select fio from accounts_dep.person where id = 2"_qs).toString(), u"Борисов Б.Б."_qs);
}

void TestWorkers::deleteRefusedWhileNamed_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("refused");
    // The shift insert takes the worker id as %1, so one text serves for worker 1 and, in the last
    // row, for worker 2.
    const QString smena = u"insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, data, smena) values (%1, 1, 1, 1, 1, '2026-12-09', 1)"_qs;
    QTest::newRow("shift record") << smena.arg(1) << true;
    QTest::newRow("helper entry") << u"insert into accounts_dep.person_temp (id_smena, id_person, f_time) values (5, 1, 2)"_qs << true;
    QTest::newRow("share, painter") << u"insert into accounts_dep.painting_temp (id_p, id_w, v_id) values (1, 2, 1)"_qs << true;
    QTest::newRow("share, worker") << u"insert into accounts_dep.painting_temp (id_p, id_w, v_id) values (2, 1, 1)"_qs << true;
    QTest::newRow("maintenance record") << u"insert into accounts_dep.fatigue (id_o, id_p, d_date, cnt, price) values (7777, 1, '2026-12-09', 8, 100)"_qs << true;
    // Records of other workers do not hold him.
    QTest::newRow("only others' records") << smena.arg(2) + u"; insert into accounts_dep.fatigue (id_o, id_p, d_date) values (7777, 3, '2026-12-09')"_qs << false;
}

void TestWorkers::deleteRefusedWhileNamed()
{
    QFETCH(QString, record);
    QFETCH(bool, refused);
    Plant p;
    // The record is written through the side connection before the list reads its rows.
    p.fresh.side().execScript(record);
    MessageLog log;
    WorkerList list(p.dm);
    int rowAfter = 0;
    inMaintenance(list, [&] {
        goToWorker(p.dm.workers(), 1);
        button(&list, u"Button3"_qs)->click();
        rowAfter = p.dm.workers().rowNumber();
    });
    // The delete takes the worker out of both accounts_dep.person and cmn_contractor.person, or
    // out of neither.
    QCOMPARE(p.scalar(u"select count(*) from accounts_dep.person where id = 1"_qs).toInt(), refused ? 1 : 0);
    QCOMPARE(p.scalar(u"select count(*) from cmn_contractor.person where id = 1"_qs).toInt(), refused ? 1 : 0);
    // Row 1 in both cases: a refused delete stays on worker 1, and a completed one leaves row 1
    // holding the next worker.
    QCOMPARE(rowAfter, 1);
    // The question always comes first, and a refusal adds a second message.
    QCOMPARE(log.shown().size(), refused ? 2 : 1);
    QCOMPARE(log.shown()[0].text, u"Удалить работника?"_qs);
    if (refused) {
        QCOMPARE(log.shown()[1].text, kInUse);
        QCOMPARE(log.shown()[1].caption, u"Удаление"_qs);
        QCOMPARE(int(log.shown()[1].icon), int(msg::Icon::Error));
    }
    // Straight through the store as well.
    WorkerStore store(p.db);
    // Called directly, the store answers InUse while records hold worker 1, and Missing once the
    // list has already deleted him.
    QCOMPARE(int(store.remove(1)), int(refused ? WorkerStore::Removal::InUse : WorkerStore::Removal::Missing));
}

void TestWorkers::hostileTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("apostrophe") << u"O'Neil"_qs;
    QTest::newRow("quotes") << u"ООО \"Ромашка\""_qs;
    QTest::newRow("percent") << u"50%"_qs;
    QTest::newRow("underscore") << u"under_score"_qs;
    QTest::newRow("backslash") << u"back\\slash"_qs;
    QTest::newRow("statement") << u"x'); delete from accounts_dep.person; --"_qs;
    QTest::newRow("unicode") << u"Ёлкин Ü ß € №5"_qs;
}

void TestWorkers::hostileTexts()
{
    QFETCH(QString, name);
    Plant p;
    // Names a pattern reading of the typed text would also find.
    p.fresh.side().execScript(uR"(insert into accounts_dep.person (fio) values ('50 лет'), ('underXscore'), ('backslash'), ('x'))"_qs);
    MessageLog log;
    WorkerList list(p.dm);
    CardAnswer added, renamed;
    QStringList found;
    inMaintenance(list, [&] {
        answerCard(added, [&](QWidget* card) {
            setName(card, name);
            pick(card, u"LCB_staffpos"_qs, u"Маляр"_qs);
        });
        button(&list, u"Button1"_qs)->click();
        test::typeText(list.searchBox(), name);
        found = visibleNames(p.dm.workers());
        // Changing him shows and keeps the name exactly.
        answerCard(renamed, nullptr);
        // With no fill, the card is saved unchanged, and the name it showed must equal what was
        // typed.
        button(&list, u"Button2"_qs)->click();
    });
    QVERIFY(log.shown().isEmpty());
    QCOMPARE(found, QStringList{name});
    QCOMPARE(renamed.shownFio, name);
    // Nine persons are the four seeded, the four added above and the new worker, so the text
    // shaped like a statement deleted nothing.
    QCOMPARE(p.scalar(u"select count(*) from accounts_dep.person"_qs).toInt(), 9);
    // Checked through the side connection with the name bound as a parameter, together with the
    // position picked.
    QCOMPARE(p.fresh.side().scalar(u"select count(*) from accounts_dep.person where fio = :f and s_staffpos_hl = 'Маляр'"_qs,
                                   {{u"f"_qs, name}}).toInt(), 1);
}

void TestWorkers::positionOnChange_data()
{
    QTest::addColumn<int>("worker");
    QTest::addColumn<QString>("choose"); // empty: leave the box as shown
    QTest::addColumn<QString>("shown");
    // shown is what the position box showed when the card opened, and stored is what the person
    // row holds after the save.
    QTest::addColumn<QString>("stored");
    QTest::newRow("ERP position kept") << 1 << u""_qs << u"Сварщик"_qs << u"Сварщик"_qs;
    QTest::newRow("unlisted position kept") << 3 << u""_qs << u"Старая должность"_qs << u"Старая должность"_qs;
    QTest::newRow("no position stays empty") << 4 << u""_qs << u""_qs << u""_qs;
    QTest::newRow("another position chosen") << 1 << u"Слесарь"_qs << u"Сварщик"_qs << u"Слесарь"_qs;
    QTest::newRow("unlisted replaced") << 3 << u"Маляр"_qs << u"Старая должность"_qs << u"Маляр"_qs;
}

void TestWorkers::positionOnChange()
{
    QFETCH(int, worker);
    QFETCH(QString, choose);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    Plant p;
    MessageLog log;
    WorkerList list(p.dm);
    CardAnswer first, seen;
    inMaintenance(list, [&] {
        // An earlier card with other choices, cancelled, leaves nothing behind.
        answerCard(first, [](QWidget* card) {
            pick(card, u"LCB_staffpos"_qs, u"Маляр"_qs);
            pick(card, u"LCB_department"_qs, u"Цех №2"_qs);
            pick(card, u"LCB_roles"_qs, u"Бухгалтер"_qs);
        }, u"Button2"_qs);
        goToWorker(p.dm.workers(), 2);
        button(&list, u"Button2"_qs)->click();

        answerCard(seen, [&](QWidget* card) {
            // Appends to the shown name, so each row's save really changes the record.
            setName(card, child<QLineEdit>(card, u"Edit1"_qs)->text() + u" мл."_qs);
            // The department is not where the position comes from.
            pick(card, u"LCB_department"_qs, u"Цех №1"_qs);
            if (!choose.isEmpty())
                pick(card, u"LCB_staffpos"_qs, choose);
        });
        goToWorker(p.dm.workers(), worker);
        button(&list, u"Button2"_qs)->click();
    });
    QCOMPARE(first.shownStaffpos, u"Маляр"_qs);
    QCOMPARE(seen.shownStaffpos, shown);
    // Department and roles open with nothing selected, whatever the cancelled card picked.
    QCOMPARE(seen.departmentIndex, -1);
    QCOMPARE(seen.rolesIndex, -1);
    QCOMPARE(p.staffposOf(worker), stored);
    QCOMPARE(p.staffposOf(2), u"Маляр"_qs);
    QVERIFY(p.scalar(u"select fio from accounts_dep.person where id = %1"_qs.arg(worker)).toString().endsWith(u" мл."_qs));
    QVERIFY(log.shown().isEmpty());
}

void TestWorkers::changeKeepsRowNumber()
{
    Plant p;
    WorkerList list(p.dm);
    CardAnswer seen;
    int row = 0;
    QString current;
    inMaintenance(list, [&] {
        goToWorker(p.dm.workers(), 2); // row 2
        answerCard(seen, [](QWidget* card) { setName(card, u"Яковлев Я.Я."_qs); });
        button(&list, u"Button2"_qs)->click();
        // Read after the card has closed and the list has re-read its rows.
        row = p.dm.workers().rowNumber();
        current = p.dm.workers().value(u"fio"_qs).toString();
    });
    // The same row number, now another worker: the renamed one sorts last.
    QCOMPARE(row, 2);
    QCOMPARE(current, u"Васильев В.В."_qs);
}

void TestWorkers::deletingLastRowGoesToFirst()
{
    Plant p;
    MessageLog log;
    WorkerList list(p.dm);
    int row = 0, rows = 0;
    inMaintenance(list, [&] {
        // Row 4 is the last of the four workers, and the delete question gets the log's usual
        // answer.
        p.dm.workers().goToRow(4);
        button(&list, u"Button3"_qs)->click();
        row = p.dm.workers().rowNumber();
        rows = p.dm.workers().rowCount();
    });
    QCOMPARE(rows, 3);
    // After the last row is deleted, the list goes to row 1 rather than to the new last row.
    QCOMPARE(row, 1);
    QCOMPARE(p.scalar(u"select count(*) from accounts_dep.person where id = 4"_qs).toInt(), 0);
}

void TestWorkers::wheelStepsFocusedLookup()
{
    Plant p;
    WorkerStore store(p.db);
    WorkerCard card(store);
    QCOMPARE(card.objectName(), u"Form2"_qs);
    // Fills the card for worker 1 with Сварщик already chosen as the position.
    card.prepareChange(1, u"Андреев А.А."_qs, u"Сварщик"_qs);

    auto* staffpos = child<QComboBox>(&card, u"LCB_staffpos"_qs);
    auto* roles = child<QComboBox>(&card, u"LCB_roles"_qs);
    auto* department = child<QComboBox>(&card, u"LCB_department"_qs);
    auto* name = child<QLineEdit>(&card, u"Edit1"_qs);
    const auto wheel = [](QWidget* over, int dy) {
        // A vertical angle delta of -120 is one wheel notch down, and +120 is one notch up.
        QWheelEvent e(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, dy),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // The event goes to the widget under the pointer, yet the card moves only the focused
        // combo box, or none while focus is in the name field.
        QApplication::sendEvent(over, &e);
    };
    QStringList steps;
    const auto note = [&] {
        // Each step records the department index, the position text and the role text.
        steps << u"%1/%2/%3"_qs.arg(department->currentIndex()).arg(staffpos->currentText(), roles->currentText());
    };
    bool focusInName = false;
    bool cardDefault = false;
    test::whenModal([&](QWidget*) {
        focusInName = card.focusWidget() == name;
        cardDefault = button(&card, u"Button1"_qs)->isDefault();
        wheel(name, -120); // focus in the name box: no box moves
        note();
        staffpos->setFocus();
        wheel(department, -120); // over another box: the focused one moves
        note();
        wheel(&card, -120); // already the last entry
        note();
        // One notch up moves the focused box from Слесарь back to Сварщик, even with the pointer
        // over the name field.
        wheel(name, 120);
        note();
        roles->setFocus();
        wheel(staffpos, -120); // from no selection to the first entry
        note();
        card.reject();
    });
    showModal(&card, nullptr);
    QVERIFY(focusInName);
    QVERIFY(cardDefault);
    // The position box shows at most ten entries when it drops down.
    QCOMPARE(staffpos->maxVisibleItems(), 10);
    // Positions in name order: Маляр, Сварщик, Слесарь; roles: Бухгалтер, Оператор.
    QCOMPARE(steps, (QStringList{u"-1/Сварщик/"_qs, u"-1/Слесарь/"_qs, u"-1/Слесарь/"_qs,
                                 u"-1/Сварщик/"_qs, u"-1/Сварщик/Бухгалтер"_qs}));
}

QTEST_MAIN(TestWorkers)
#include "tst_workers.moc"
