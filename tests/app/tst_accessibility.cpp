#include "started_program.h"
#include "support/gui.h"
#include "support/test_database.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QTest>

using namespace tabel;
using tabel::test::FreshDatabase;
using tabel::test::MessageLog;
using tabel::test::Started;

namespace {

// What a screen reader takes for a control the operator works: it must be
// named, and by what the control is, not by what it holds.
bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::ButtonMenu:
        return true;
    default:
        return false;
    }
}

bool holdsValue(QAccessible::Role role)
{
    return role == QAccessible::EditableText || role == QAccessible::ComboBox || role == QAccessible::SpinBox;
}

QString nameOf(QAccessibleInterface* iface)
{
    QObject* o = iface->object();
    return o && !o->objectName().isEmpty() ? o->objectName() : QString::fromLatin1(o ? o->metaObject()->className() : "?");
}

// A name of dots or other signs alone ("...") tells the listener nothing.
bool saysSomething(const QString& name)
{
    for (const QChar c : name) {
        if (c.isLetterOrNumber())
            return true;
    }
    return false;
}

// The grid must offer its shown columns only, whatever its model holds.
void checkTable(QAccessibleInterface* iface, const QString& where, QStringList& problems)
{
    auto* view = qobject_cast<QTableView*>(iface->object());
    QAccessibleTableInterface* table = iface->tableInterface();
    if (!view || !view->model() || !table)
        return;
    QStringList shown, hidden;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        (view->isColumnHidden(c) ? hidden : shown) << view->model()->headerData(c, Qt::Horizontal).toString();
    QStringList offered;
    for (int c = 0; c < table->columnCount(); ++c)
        offered << table->columnDescription(c);
    if (offered != shown)
        problems << u"%1: %2 offers the columns [%3], shows [%4]"_qs.arg(where, nameOf(iface), offered.join(u", "_qs),
                                                                        shown.join(u", "_qs));
    if (view->model()->rowCount() > 0 && !shown.isEmpty()) {
        QAccessibleInterface* first = table->cellAt(0, 0);
        int firstShown = 0;
        while (view->isColumnHidden(firstShown))
            ++firstShown;
        const QString expected = view->model()->index(0, firstShown).data().toString();
        if (!first || first->text(QAccessible::Name) != expected)
            problems << u"%1: %2 reads its first cell as \"%3\", shows \"%4\""_qs.arg(
                where, nameOf(iface), first ? first->text(QAccessible::Name) : u"nothing"_qs, expected);
    }
}

void walk(QAccessibleInterface* iface, const QString& where, QStringList& problems, QHash<QString, QString>& names)
{
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child || child->state().invisible)
            continue;
        const QAccessible::Role role = child->role();
        if (role == QAccessible::MenuBar)
            continue;
        // Qt's own parts (a tool bar's overflow button) are Qt's to name.
        if (child->object() && child->object()->objectName().startsWith(u"qt_"))
            continue;
        if (role == QAccessible::Table) {
            checkTable(child, where, problems);
            continue;
        }
        if (isControl(role)) {
            const QString name = child->text(QAccessible::Name);
            const QString control = nameOf(child);
            if (!saysSomething(name))
                problems << u"%1: %2 has no usable name (\"%3\")"_qs.arg(where, control, name);
            else if (holdsValue(role) && !child->text(QAccessible::Value).isEmpty()
                     && name == child->text(QAccessible::Value))
                problems << u"%1: %2 is named by what it holds (\"%3\")"_qs.arg(where, control, name);
            else if (names.contains(name))
                problems << u"%1: %2 and %3 share the name \"%4\""_qs.arg(where, names.value(name), control, name);
            else
                names.insert(name, control);
            if (role == QAccessible::ComboBox || role == QAccessible::SpinBox)
                continue; // their parts belong to them
        }
        walk(child, where, problems, names);
    }
}

// What a screen reader finds wrong with the controls of one window.
QStringList problemsOf(QWidget* window)
{
    QStringList problems;
    QHash<QString, QString> names;
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window))
        walk(iface, window->objectName(), problems, names);
    return problems;
}

// Every action of a menu bar that opens something, submenus included.
QList<QAction*> commandsOf(QMenuBar* bar)
{
    QList<QAction*> found;
    std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->isSeparator())
                continue;
            if (a->menu())
                collect(a->menu()->actions());
            else
                found << a;
        }
    };
    collect(bar->actions());
    return found;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyWindowNamesItsControls();
    void shiftFollowsTheAccessibleToggle();
};

// Every window the menu and the register's buttons open, as it comes up;
// then every other window of the program (cards, choosers, inputs), shown
// on its own. A window added later is walked the same way.
void TestAccessibility::everyWindowNamesItsControls()
{
    Started s(FreshDatabase::WithDemo);
    MessageLog log;
    for (int i = 0; i < 50; ++i)
        log.answerNext(false); // nothing is deleted on the way
    QVERIFY(s.startAtLogin());
    QStringList problems = problemsOf(s.shell.loginDialog());
    QSet<QWidget*> walked{s.shell.loginDialog()};
    QStringList opened;

    test::whenModal(u"Form1"_qs, [&](QWidget* main) {
        const auto end = qScopeGuard([&] { s.shell.mainWindow()->reject(); });
        problems << problemsOf(main);
        walked << main;
        const auto walkWhatOpens = [&](const QString& command, const std::function<void()>& run) {
            const test::ModalWatch watch = test::whenModal([&](QWidget* w) {
                opened << command + u" → "_qs + w->objectName();
                problems << problemsOf(w);
                walked << w;
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
            });
            run();
            test::cancelWatch(watch);
        };
        for (QAction* a : commandsOf(main->findChild<QMenuBar*>())) {
            if (a->objectName() == u"N5")
                continue; // "Выход" ends the program
            walkWhatOpens(a->objectName(), [a] { a->trigger(); });
        }
        for (QPushButton* b : main->findChild<QWidget*>(u"Panel1"_qs)->findChildren<QPushButton*>()) {
            if (b->objectName() == u"Button4")
                continue; // "Выход"
            walkWhatOpens(b->objectName(), [b] { b->click(); });
        }
        walkWhatOpens(u"N21"_qs, [&] { s.shell.mainWindow()->menuItem(u"N21"_qs)->trigger(); });

        // The windows these open in turn, and any other.
        for (QWidget* w : QApplication::allWidgets()) {
            auto* d = qobject_cast<QDialog*>(w);
            if (!d || walked.contains(d) || !d->isWindow() || qobject_cast<QMessageBox*>(d))
                continue;
            if (w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"))
                continue; // Qt's own (the calendar pop-ups, file dialogs)
            d->show();
            problems << problemsOf(d);
            d->hide();
            walked << d;
        }
    });
    s.shell.login(u"5306"_qs);

    // The menu and the buttons open what they did before.
    for (const QString& item : {u"N1 → Form5"_qs, u"N4 → Form4"_qs, u"N13 → Form19"_qs, u"Button1 → Form11"_qs,
                                u"Button5 → Form25"_qs, u"N10 → Form18"_qs})
        QVERIFY2(opened.contains(item), qPrintable(opened.join(u"; "_qs)));
    QStringList names;
    for (QWidget* w : std::as_const(walked))
        names << w->objectName();
    names.sort();
    qInfo("%d windows walked: %s", int(walked.size()), qPrintable(names.join(u' ')));
    QVERIFY2(walked.size() > 20, qPrintable(names.join(u' ')));
    QVERIFY2(problems.isEmpty(), qPrintable(u"\n"_qs + problems.join(u'\n')));
}

// A screen reader checks "Смена №2" through the toggle action: the
// register changes to shift 2 as if clicked, and so does the next save.
void TestAccessibility::shiftFollowsTheAccessibleToggle()
{
    Started s;
    MessageLog log;
    QVERIFY(s.startAtLogin());
    int shiftAfterToggle = 0, shiftAfterArrow = 0;
    ResultSet* shown = nullptr;
    test::whenModal(u"Form1"_qs, [&](QWidget* main) {
        const auto end = qScopeGuard([&] { s.shell.mainWindow()->reject(); });
        auto* second = main->findChild<QRadioButton*>(u"RadioButton2"_qs);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(second);
        QVERIFY(iface && iface->actionInterface());
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(second->isChecked());
        shiftAfterToggle = s.shell.shiftRegister().curSmena();
        shown = s.shell.mainWindow()->registerPanel()->grid()->resultSet();
        // The arrow keys move the check along the shifts as well.
        QApplication::setActiveWindow(main);
        second->setFocus(Qt::TabFocusReason);
        QTest::keyClick(second, Qt::Key_Right);
        shiftAfterArrow = s.shell.shiftRegister().curSmena();
    });
    s.shell.login(u"5306"_qs);
    QCOMPARE(shiftAfterToggle, 2);
    QCOMPARE(shown, &s.shell.shiftRegister().query(2));
    QCOMPARE(shiftAfterArrow, 3);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
