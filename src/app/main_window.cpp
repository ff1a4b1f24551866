/*
 * Builds the main register window: a menu bar of reference, timesheet and report items, the
 * RegisterPanel in the middle and a bottom row of buttons. Each menu, item and button is named, so
 * callers reach it through menuItem, button, setControlEnabled and isControlEnabled. The window
 * itself wires only refresh, "Выход", the "Копия" popup and the keyboard shortcuts; its owner
 * connects the other commands.
 */
#include "app/main_window.h"

#include "widgets/guard.h"
#include "widgets/keyboard.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tabel {

MainWindow::MainWindow(ShiftRegister& reg, QWidget* parent) : QDialog(parent)
{
    setObjectName(u"Form1"_qs);
    setWindowTitle(u"Табель"_qs);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(QFont(u"Tahoma"_qs, 8));

    auto* bar = new QMenuBar(this);
    bar->setObjectName(u"MainMenu1"_qs);
    QMenu* reference = addMenu(bar, u"N2"_qs, u"Справочники"_qs);
    addItem(reference, u"N1"_qs, u"Рабочие"_qs);
    addItem(reference, u"N3"_qs, u"Изделия"_qs);
    addItem(reference, u"N4"_qs, u"Цены"_qs);
    addItem(reference, u"N6"_qs, u"Операции"_qs);
    addItem(reference, u"N8"_qs, u"Ном. группы"_qs);
    addItem(reference, u"NCalendar"_qs, u"Производственный календарь"_qs);
    QMenu* tabel = addMenu(bar, u"N11"_qs, u"Табель"_qs);
    addItem(tabel, u"N9"_qs, u"Табель сделка"_qs);
    addItem(tabel, u"N13"_qs, u"Табель по сменам"_qs);
    // Submenus are made straight on the menu, so only the QMenu carries the name and its entry
    // action does not; menuItem and setControlEnabled reach them through the QMenu.
    QMenu* maintenance = tabel->addMenu(u"Табель хоз. работ"_qs);
    maintenance->setObjectName(u"N14"_qs);
    addItem(maintenance, u"N20"_qs, u"По людям"_qs);
    addItem(maintenance, u"N22"_qs, u"По номенклатуре"_qs);
    QMenu* average = tabel->addMenu(u"Табель ср. сдельная"_qs);
    average->setObjectName(u"N15"_qs);
    addItem(average, u"N18"_qs, u"По людям"_qs);
    addItem(average, u"N19"_qs, u"По номенклатуре"_qs);
    addItem(tabel, u"N17"_qs, u"Общий табель"_qs);
    addItem(tabel, u"N23"_qs, u"Общий табель ЗП"_qs);
    tabel->addSeparator();
    addItem(tabel, u"N24"_qs, u"Закрытие месяца"_qs);
    addItem(tabel, u"N25"_qs, u"История изменений"_qs);
    QMenu* reports = addMenu(bar, u"N7"_qs, u"Отчеты"_qs);
    addItem(reports, u"N10"_qs, u"Сводные отчеты"_qs);
    QAction* exit = bar->addAction(u"Выход"_qs);
    exit->setObjectName(u"N5"_qs);
    // The bar's "Выход" rejects the dialog just like Button4, which ends the modal showing.
    connect(exit, &QAction::triggered, this, &QDialog::reject);

    m_panel = new RegisterPanel(reg, this);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(u"Panel1"_qs);
    bottom->setFixedHeight(41);
    auto* b = new QHBoxLayout(bottom);
    b->setContentsMargins(8, 6, 8, 6);
    b->addWidget(addButton(u"Button1"_qs, u"Добавить"_qs));
    b->addWidget(addButton(u"Button2"_qs, u"Изменить"_qs));
    b->addWidget(addButton(u"Button3"_qs, u"Удалить"_qs));
    b->addSpacing(40);
    b->addWidget(addButton(u"Button6"_qs, u"Покраска"_qs));
    b->addWidget(addButton(u"Button7"_qs, u"Бригада"_qs));
    b->addStretch(1);
    b->addWidget(addButton(u"Button8"_qs, u"Обновить"_qs));
    b->addSpacing(40);
    QPushButton* maintenanceButton = addButton(u"Button5"_qs, u"Ср.сд./хоз. работы"_qs);
    maintenanceButton->setMinimumWidth(130);
    b->addWidget(maintenanceButton);
    b->addSpacing(40);
    b->addWidget(addButton(u"Button4"_qs, u"Выход"_qs));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(bar);
    layout->addWidget(m_panel, 1);
    layout->addWidget(bottom);
    // The panel's 564 pixels plus whatever height the style gives the menu bar, so the panel and
    // the bottom row keep their space.
    setFixedSize(1291, 564 + bar->sizeHint().height());

    // "Копия" opens the position dialog in copy mode; only a right click
    // on "Добавить" offers it.
    auto* popup = new QMenu(this);
    popup->setObjectName(u"PopupMenu1"_qs);
    addItem(popup, u"N21"_qs, u"Копия"_qs);
    // This is looked up by name, so it works only after addButton has made "Button1" above.
    QPushButton* add = button(u"Button1"_qs);
    add->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(add, &QWidget::customContextMenuRequested, this,
            [popup, add](const QPoint& at) { popup->popup(add->mapToGlobal(at)); });

    connect(button(u"Button8"_qs), &QPushButton::clicked, this, guarded([this] { m_panel->refresh(); }));
    // Esc and the close box end the modal showing like "Выход".
    connect(button(u"Button4"_qs), &QPushButton::clicked, this, &QDialog::reject);

    // The day's entry without the mouse. The keys press the buttons, so a
    // role that disables a button disables its key too; Delete and the
    // arrows keep their meaning in the date box, which takes them first.
    keys::pressOn(Qt::Key_Insert, add);
    keys::pressOn(Qt::Key_Delete, button(u"Button3"_qs));
    keys::pressOn(Qt::Key_F5, button(u"Button8"_qs));
    QPushButton* change = button(u"Button2"_qs);
    for (const QKeySequence& k : {QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        keys::pressOn(k, change, m_panel->grid(), Qt::WidgetShortcut);
    keys::addKeysToTip(add, u"Копия: клавиша контекстного меню"_qs);

    m_timer = new QTimer(this);
    m_timer->setObjectName(u"Timer1"_qs);
    // Thirty seconds. Shell starts this timer and connects its timeout to the version check.
    m_timer->setInterval(30000);
}

QMenu* MainWindow::addMenu(QMenuBar* bar, const QString& name, const QString& caption)
{
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(name);
    // Naming the entry action too lets menuItem find a top-level menu among the QActions, for
    // example "N11" for the whole "Табель" menu.
    m->menuAction()->setObjectName(name);
    return m;
}

QAction* MainWindow::addItem(QMenu* menu, const QString& name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
}

QPushButton* MainWindow::addButton(const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false); // Enter in the grid or the date must not press a button
    b->setMinimumWidth(90);
    return b;
}

void MainWindow::activate()
{
    m_panel->activate();
}

QAction* MainWindow::menuItem(const QString& name) const
{
    // findChildren already filters on the name; the first matching action is returned.
    for (QAction* a : findChildren<QAction*>(name)) {
        if (a->objectName() == name)
            return a;
    }
    // Falls back to a submenu such as "N14", whose entry action has no name of its own.
    if (auto* m = findChild<QMenu*>(name))
        return m->menuAction();
    return nullptr;
}

QPushButton* MainWindow::button(const QString& name) const
{
    // Returns nullptr when no button has that name.
    return findChild<QPushButton*>(name);
}

void MainWindow::setControlEnabled(const QString& name, bool enabled)
{
    // Menus are checked first because a QMenu is also a QWidget: the widget branch would disable
    // the popup itself while its entry in the bar stayed clickable.
    if (auto* m = findChild<QMenu*>(name)) {
        m->menuAction()->setEnabled(enabled);
        return;
    }
    if (auto* w = findChild<QWidget*>(name)) {
        w->setEnabled(enabled);
        return;
    }
    if (QAction* a = menuItem(name))
        a->setEnabled(enabled);
}

bool MainWindow::isControlEnabled(const QString& name) const
{
    if (auto* m = findChild<QMenu*>(name))
        return m->menuAction()->isEnabled();
    if (auto* w = findChild<QWidget*>(name))
        return w->isEnabled();
    if (QAction* a = menuItem(name))
        return a->isEnabled();
    // An unknown name counts as disabled.
    return false;
}

} // namespace tabel
