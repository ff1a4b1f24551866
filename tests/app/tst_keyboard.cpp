#include "started_program.h"
#include "support/gui.h"
#include "support/test_database.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace tabel;
using tabel::test::FreshDatabase;
using tabel::test::MessageLog;
using tabel::test::Started;

namespace {

const QString kSeed = uR"(
    insert into accounts_dep.person (id, fio) values (1, 'Андреев А.А.'), (2, 'Борисов Б.Б.');
    insert into cmn_classifier.item (id, s_caption) values (101, 'Стеллажи');
    insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, massa, id_class_item)
        values (1001, 'Стеллаж СТ-1', 12.5, 101), (1002, 'Шкаф Ш-2', 20, 101);
    insert into accounts_dep.vid_oper (id, vid) values (20, 'Сварка'), (21, 'Сборка');
    insert into accounts_dep.oper (id, vid, naimen, i_id) values (30, 20, 0, 1001), (31, 21, 0, 1002);
    insert into accounts_dep.norm (o_id, norma, price) values (30, 10, 2.00), (31, 5, 3.00);
)"_qs;

// The operator's hands: every key goes where the focus is, as on a real
// keyboard, and is counted. Text typed into a box is not counted.
class Keyboard {
public:
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ++m_count;
        QTest::keyClick(target(), key, modifiers);
    }
    void type(const QString& text) { test::typeText(target(), text); }
    int count() const { return m_count; }

    static QWidget* focus() { return QApplication::focusWidget(); }

private:
    static QWidget* target()
    {
        // What a window manager does when a window closes: the window in
        // front gets the keyboard.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && QApplication::activeWindow() != modal)
            QApplication::setActiveWindow(modal);
        QWidget* w = QApplication::focusWidget();
        return w ? w : QApplication::activeModalWidget();
    }

    int m_count = 0;
};

// Puts the keyboard into `w`, its window in front as a click would.
void focusInto(QWidget* w)
{
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::MouseFocusReason);
}

QString focusName()
{
    QWidget* w = Keyboard::focus();
    return w ? w->objectName() : u"nothing"_qs;
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typicalEventByKeyboard();
    void tabLeavesTheGrid_data();
    void tabLeavesTheGrid();
    void enterPressesTheFocusedButton();
    void registerKeys_data();
    void registerKeys();
    void typingInAListsGridSearches();
};

// The office's typical event with the keyboard alone: shift 2, "Добавить",
// the worker and the operation chosen by typing in their lists, quantity,
// rejects, hours, "Запись", back to the register and the line accepted.
void TestKeyboard::typicalEventByKeyboard()
{
    Started s(kSeed);
    MessageLog log;
    QVERIFY(s.startAtLogin());

    Keyboard keys;
    QStringList trail; // where the focus was at each step, for a failure's message
    int shiftChosen = 0;
    test::whenModal(u"Form1"_qs, [&](QWidget* main) {
        const auto end = qScopeGuard([&] { s.shell.mainWindow()->reject(); });
        keys.press(Qt::Key_2, Qt::ControlModifier); // "Смена №2"
        shiftChosen = s.shell.shiftRegister().curSmena();

        test::onWindow(u"Form11"_qs, [&](QDialog*) {
            trail << u"dialog: "_qs + focusName();
            test::onWindow(u"Form5"_qs, [&](QDialog*) {
                trail << u"workers: "_qs + focusName();
                keys.type(u"Анд"_qs);
                keys.press(Qt::Key_Return); // "Выбрать"
            });
            keys.press(Qt::Key_Return); // on "..." of the worker: the list
            trail << u"worker chosen: "_qs + focusName();
            keys.press(Qt::Key_Tab); // to the operation
            test::onWindow(u"Form4"_qs, [&](QDialog*) {
                trail << u"prices: "_qs + focusName();
                keys.type(u"Стел"_qs);
                keys.press(Qt::Key_Return);
            });
            keys.press(Qt::Key_F4);
            trail << u"operation chosen: "_qs + focusName();
            for (int i = 0; i < 3; ++i)
                keys.press(Qt::Key_Tab); // the operation, its "...", the quantity
            trail << u"quantity: "_qs + focusName();
            keys.type(u"100"_qs);
            keys.press(Qt::Key_Tab);
            trail << u"rejects: "_qs + focusName();
            keys.type(u"10"_qs);
            keys.press(Qt::Key_Tab);
            trail << u"hours: "_qs + focusName();
            keys.type(u"8"_qs);
            keys.press(Qt::Key_Return); // "Запись", the default button
            keys.press(Qt::Key_Escape);
        });
        keys.press(Qt::Key_Insert); // "Добавить"
        trail << u"register: "_qs + focusName();
        // On to the register's lines, wherever the focus came back to.
        for (int i = 0; i < 12 && focusName() != u"DBGrid2"; ++i)
            keys.press(Qt::Key_Tab);
        keys.press(Qt::Key_Space); // accepted
    });
    s.shell.login(u"5306"_qs);

    const QString how = trail.join(u"; "_qs) + u"; told: "_qs + log.texts().join(u" | "_qs);
    QCOMPARE(shiftChosen, 2);
    QVERIFY2(log.texts().isEmpty(), qPrintable(how));
    Database& db = s.fresh.side();
    QCOMPARE(db.scalar(u"select count(*) from accounts_dep.smena"_qs).toInt(), 1);
    QCOMPARE(db.scalar(u"select concat_ws(' ', w_id, o_id, kol_vo, brak, time, smena, ok) from accounts_dep.smena"_qs)
                 .toString(),
             u"1 30 100 10 8 2 ok"_qs);
    // Every key but the text typed, counted; the target is 40.
    qInfo("typical event: %d keystrokes (%s)", keys.count(), qPrintable(how));
    QVERIFY2(keys.count() <= 40, qPrintable(QString::number(keys.count())));
}

void TestKeyboard::tabLeavesTheGrid_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Tab") << Qt::Key_Tab;
    QTest::newRow("Shift+Tab") << Qt::Key_Backtab;
}

// Tab and Shift+Tab go on from the register's grid and from a list's grid;
// the arrows move the row inside it.
void TestKeyboard::tabLeavesTheGrid()
{
    QFETCH(Qt::Key, key);
    Started s(kSeed);
    MessageLog log;
    QVERIFY(s.startAtLogin());
    QStringList after;
    int rowAfterDown = -1;
    test::whenModal(u"Form1"_qs, [&](QWidget* main) {
        const auto end = qScopeGuard([&] { s.shell.mainWindow()->reject(); });
        auto* grid = main->findChild<QTableView*>(u"DBGrid2"_qs);
        focusInto(grid);
        QTest::keyClick(grid, key);
        after << focusName();
        test::onWindow(u"Form5"_qs, [&](QDialog* list) {
            auto* workers = list->findChild<QTableView*>(u"DBGrid1"_qs);
            focusInto(workers);
            QTest::keyClick(workers, Qt::Key_Down);
            rowAfterDown = workers->currentIndex().row();
            QTest::keyClick(workers, key);
            after << focusName();
        });
        s.shell.mainWindow()->menuItem(u"N1"_qs)->trigger();
    });
    s.shell.login(u"5306"_qs);
    QCOMPARE(after.size(), 2);
    QVERIFY2(after[0] != u"DBGrid2" && after[0] != u"nothing", qPrintable(after[0]));
    QVERIFY2(after[1] != u"DBGrid1" && after[1] != u"nothing", qPrintable(after[1]));
    QCOMPARE(rowAfterDown, 1);
}

// Enter on a focused button presses that button, not the window's default
// one: on the operation's "..." it opens the price list and saves nothing;
// in a number box it saves, through "Запись".
void TestKeyboard::enterPressesTheFocusedButton()
{
    Started s(kSeed);
    MessageLog log;
    QVERIFY(s.startAtLogin());
    bool listOpened = false;
    QStringList toldInTheBox;
    test::whenModal(u"Form1"_qs, [&](QWidget*) {
        const auto end = qScopeGuard([&] { s.shell.mainWindow()->reject(); });
        test::onWindow(u"Form11"_qs, [&](QDialog* dialog) {
            auto* pick = dialog->findChild<QPushButton*>(u"Button4"_qs);
            focusInto(pick);
            test::onWindow(u"Form4"_qs, [&](QDialog*) { listOpened = true; });
            QTest::keyClick(pick, Qt::Key_Return);
            auto* quantity = dialog->findChild<QLineEdit*>(u"Edit3"_qs);
            focusInto(quantity);
            QTest::keyClick(quantity, Qt::Key_Return); // "Запись" on empty fields
            toldInTheBox = log.texts();
        });
        s.shell.mainWindow()->button(u"Button1"_qs)->click();
    });
    s.shell.login(u"5306"_qs);
    QVERIFY(listOpened);
    QCOMPARE(toldInTheBox, QStringList{u"Все поля должны быть заполнены!"_qs});
    QCOMPARE(s.fresh.side().scalar(u"select count(*) from accounts_dep.smena"_qs).toInt(), 0);
}

void TestKeyboard::registerKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("happens");
    QTest::newRow("Insert") << "RadioButton1" << QKeySequence(Qt::Key_Insert) << "Form11 Заведение новой позиции (11)";
    QTest::newRow("F2 on a line") << "DBGrid2" << QKeySequence(Qt::Key_F2) << "Form11 Изменение данных о позиции (11)";
    QTest::newRow("Enter on a line") << "DBGrid2" << QKeySequence(Qt::Key_Return)
                                     << "Form11 Изменение данных о позиции (11)";
    QTest::newRow("Enter on a shift: nothing") << "RadioButton1" << QKeySequence(Qt::Key_Return) << "";
    QTest::newRow("Delete") << "DBGrid2" << QKeySequence(Qt::Key_Delete) << "asked Удалить позицию из списка?";
    QTest::newRow("Delete in the date: the date's") << "DateT" << QKeySequence(Qt::Key_Delete) << "";
    QTest::newRow("F5") << "RadioButton1" << QKeySequence(Qt::Key_F5) << "rows 1 -> 2";
    QTest::newRow("Space on a line") << "DBGrid2" << QKeySequence(Qt::Key_Space) << "ok";
}

// The register's keys do what their buttons do, where they are meant to.
void TestKeyboard::registerKeys()
{
    QFETCH(QString, focus);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, happens);
    Started s(kSeed);
    s.fresh.side().exec(u"insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, ok) "
                      "values (1, 1001, 30, 2, 10, 0, current_date, 1, 0, 8, 'no')"_qs);
    MessageLog log;
    log.answerNext(false);
    QVERIFY(s.startAtLogin());
    QString happened;
    test::whenModal(u"Form1"_qs, [&](QWidget* main) {
        const auto end = qScopeGuard([&] { s.shell.mainWindow()->reject(); });
        ResultSet& reg = s.shell.shiftRegister().curQuery();
        const int rows = reg.rowCount();
        // Behind the program's back, for "Обновить" to find.
        s.fresh.side().exec(u"insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, "
                          "time, ok) values (2, 1001, 30, 2, 5, 0, current_date, 1, 0, 4, 'no')"_qs);
        focusInto(main->findChild<QWidget*>(focus));
        const test::ModalWatch watch = test::whenModal([&](QWidget* w) {
            happened = w->objectName() + u' ' + w->windowTitle();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        });
        QTest::keySequence(Keyboard::focus(), keys);
        test::cancelWatch(watch);
        if (!happened.isEmpty())
            return; // a window came up
        if (!log.texts().isEmpty())
            happened = u"asked "_qs + log.texts().join(u", "_qs);
        else if (reg.locate(u"w_id"_qs, 1) && reg.value(u"ok"_qs).toString() != u"no")
            happened = reg.value(u"ok"_qs).toString();
        else if (reg.rowCount() != rows)
            happened = u"rows %1 -> %2"_qs.arg(rows).arg(reg.rowCount());
    });
    s.shell.login(u"5306"_qs);
    QCOMPARE(happened, happens);
    QCOMPARE(s.fresh.side().scalar(u"select count(*) from accounts_dep.smena"_qs).toInt(), 2); // nothing deleted
}

// In a chooser the keys go where the operator means them: Alt+Down in the
// worker box opens the list, letters typed in its grid land in the search
// box and narrow the rows, Enter chooses.
void TestKeyboard::typingInAListsGridSearches()
{
    Started s(kSeed);
    MessageLog log;
    QVERIFY(s.startAtLogin());
    QString searched, chosen;
    int rowsLeft = -1;
    test::whenModal(u"Form1"_qs, [&](QWidget*) {
        const auto end = qScopeGuard([&] { s.shell.mainWindow()->reject(); });
        test::onWindow(u"Form11"_qs, [&](QDialog* dialog) {
            test::onWindow(u"Form5"_qs, [&](QDialog* list) {
                auto* grid = list->findChild<QTableView*>(u"DBGrid1"_qs);
                focusInto(grid);
                Keyboard keys;
                keys.type(u"Бор"_qs);
                searched = list->findChild<QLineEdit*>(u"Edit1"_qs)->text();
                rowsLeft = grid->model()->rowCount();
                keys.press(Qt::Key_Return);
            });
            auto* worker = dialog->findChild<QLineEdit*>(u"Edit1"_qs);
            focusInto(worker);
            QTest::keyClick(worker, Qt::Key_Down, Qt::AltModifier);
            chosen = worker->text();
        });
        s.shell.mainWindow()->button(u"Button1"_qs)->click();
    });
    s.shell.login(u"5306"_qs);
    QCOMPARE(searched, u"Бор"_qs);
    QCOMPARE(rowsLeft, 1);
    QCOMPARE(chosen, u"Борисов Б.Б."_qs);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
