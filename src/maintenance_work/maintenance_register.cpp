/*
 * Shows the maintenance records of one date in a grid, opens the card to add or change them, and
 * has the store delete them or reprice the month. The date edit, the day-off box and m_shift are
 * the register's state, and the card reads them through its context callback at each save. An
 * operator's change of date sets the day-off box from the calendar and reopens the records. open()
 * sets the date with signals blocked, so neither happens then, and activate() binds the date and
 * reads the records. Each command that writes reloads the grid, keeping the current row where it
 * can.
 */
#include "maintenance_work/maintenance_register.h"

#include "data/calendar_store.h"
#include "maintenance_work/maintenance_card.h"
#include "widgets/guard.h"
#include "widgets/messages.h"
#include "widgets/wait_cursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabel {
namespace {

const QString kCaption = u"Хоз. работы (25)"_qs;
const QString kAdd = u"Добавить"_qs;
const QString kChange = u"Изменить"_qs;
const QString kDelete = u"Удалить"_qs;
const QString kRecalculate = u"Расчитать ср.сд."_qs;
const QString kDayOff = u"Выходной"_qs;
const QString kExit = u"Выход"_qs;
const QString kDeleteQuestion = u"Удалить позицию из списка?"_qs;
const QString kDeleteCaption = u"Удаление"_qs;

QList<ColumnSpec> columns()
{
    return {{u"fio"_qs, u"ФИО"_qs, 220},
            {u"s_caption"_qs, u"Номенклатура"_qs, 200},
            {u"vid"_qs, u"Работа"_qs, 110},
            {u"price"_qs, u"Цена"_qs, 70, Qt::AlignRight},
            {u"cnt"_qs, u"Кол-во"_qs, 60, Qt::AlignRight},
            {u"summ"_qs, u"Итого"_qs, 80, Qt::AlignRight},
            {u"s_holiday"_qs, u"Вых."_qs, 40, Qt::AlignCenter},
            {u"s_night"_qs, u"Ноч."_qs, 40, Qt::AlignCenter}};
}

} // namespace

MaintenanceRegister::MaintenanceRegister(Database& db, WorkerList* workers, NomGroupList* groups, QWidget* parent)
    : QDialog(parent), m_store(db)
{
    setObjectName(u"Form25"_qs);
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    m_records = new ResultSet(db, u"fatigue"_qs, MaintenanceStore::registerSql(), this);
    m_card = new MaintenanceCard(m_store, workers, groups, this);
    // The lambda runs at each save, so the card gets the date and day-off box as they stand then,
    // not as they stood when the card was built.
    m_card->setContext([this] { return MaintenanceCardContext{date(), dayOff(), m_shift}; });

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"DBGrid1"_qs);
    m_grid->setSource(m_records, columns());
    m_grid->setMinimumSize(840, 360);

    // No button becomes the default on focus, so pressing Enter in the grid or the date edit does
    // not run a command.
    const auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* add = button(u"Button5"_qs, kAdd);
    QPushButton* change = button(u"Button6"_qs, kChange);
    QPushButton* remove = button(u"Button7"_qs, kDelete);
    QPushButton* recalculate = button(u"Button1"_qs, kRecalculate);
    QPushButton* exit = button(u"Button8"_qs, kExit);
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(u"DTPcker1"_qs);
    m_date->setAccessibleName(u"Дата"_qs);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"dd.MM.yyyy"_qs);
    m_dayOff = new QCheckBox(kDayOff, this);
    m_dayOff->setObjectName(u"CBox1"_qs);
    m_dayOff->setAutoFillBackground(true);

    auto* bar = new QHBoxLayout;
    bar->addWidget(add);
    bar->addWidget(change);
    bar->addWidget(remove);
    bar->addSpacing(20);
    bar->addWidget(m_date);
    bar->addWidget(m_dayOff);
    bar->addSpacing(20);
    bar->addWidget(recalculate);
    bar->addStretch(1);
    bar->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bar);

    connect(add, &QPushButton::clicked, this, guarded([this] { this->add(); }));
    connect(change, &QPushButton::clicked, this, guarded([this] { this->change(); }));
    connect(m_grid, &QAbstractItemView::doubleClicked, this, guarded([this] { this->change(); }));
    // Delete and recalculation hand guarded their own failure text; the other commands use its
    // plain form.
    connect(remove, &QPushButton::clicked, this, guarded(u"Не удалось удалить запись"_qs, [this] { this->remove(); }));
    connect(recalculate, &QPushButton::clicked, this, guarded(u"Не удалось пересчитать среднесдельные расценки"_qs, [this] { this->recalculate(); }));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // Because open() blocks the date edit's signals, this runs only when the operator picks a
    // date.
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& d) { runGuarded([this, d] { dateChanged(d); }); });
    // Also fires when dateChanged sets the box from the calendar, so the colour follows either
    // source.
    connect(m_dayOff, &QCheckBox::toggled, this, &MaintenanceRegister::styleDayOff);
}

QDate MaintenanceRegister::date() const
{
    return m_date->date();
}

bool MaintenanceRegister::dayOff() const
{
    return m_dayOff->isChecked();
}

void MaintenanceRegister::open(const QDate& workDate)
{
    {
        // Setting the date from the main window is not the operator's change.
        const QSignalBlocker block(m_date);
        m_date->setDate(workDate);
    }
    showModal(this, parentWidget());
}

// Clears any filter, binds the current date and reloads, then puts the shift that the card's
// context reports back to 1.
void MaintenanceRegister::activate()
{
    m_records->setFiltered(false);
    m_records->setParam(u"d_date"_qs, date());
    reload();
    m_shift = 1;
}

void MaintenanceRegister::reload()
{
    WaitCursor wait;
    m_records->setParam(u"d_date"_qs, date());
    m_records->reopenKeepingRow();
}

void MaintenanceRegister::dateChanged(const QDate& d)
{
    // The box is set from the calendar for the new date, and styleDayOff follows when its state
    // flips. reopen() does not keep the row, because the list now belongs to another date.
    m_dayOff->setChecked(CalendarStore(m_store.db()).isDayOff(d));
    m_records->setParam(u"d_date"_qs, d);
    m_records->reopen();
}

void MaintenanceRegister::styleDayOff(bool on)
{
    // Red background and bold when checked; an empty style sheet and normal weight otherwise.
    m_dayOff->setStyleSheet(on ? u"QCheckBox { background-color: #FF0000; }"_qs : QString());
    QFont f = m_dayOff->font();
    f.setBold(on);
    m_dayOff->setFont(f);
}

void MaintenanceRegister::add()
{
    m_card->startAdd();
    showModal(m_card, this);
}

void MaintenanceRegister::change()
{
    // With no records, the card still opens in change mode, with id 0, an empty entry and no
    // names.
    if (m_records->isEmpty()) {
        m_card->startChange(0, MaintenanceEntry{}, {}, {});
        showModal(m_card, this);
        return;
    }
    // The entry is built from the current row. The store replaces its date with the stored one, so
    // the row's d_date does not move the record.
    MaintenanceEntry e;
    e.worker = m_records->value(u"id_p"_qs).toLongLong();
    e.group = m_records->value(u"id_nom"_qs).toLongLong();
    e.kind = m_records->value(u"id_o"_qs).toInt();
    e.hours = m_records->value(u"cnt"_qs).toInt();
    e.night = m_records->value(u"i_night"_qs).toInt() != 0;
    e.dayOff = m_records->value(u"i_holiday"_qs).toInt() != 0;
    e.date = m_records->value(u"d_date"_qs).toDate();
    m_card->startChange(m_records->value(u"id"_qs).toLongLong(), e, m_records->value(u"fio"_qs).toString(),
                        m_records->value(u"s_caption"_qs).toString());
    showModal(m_card, this);
}

void MaintenanceRegister::remove()
{
    if (m_records->isEmpty())
        return;
    if (!msg::question(kDeleteQuestion, kDeleteCaption))
        return;
    // The grid is reloaded even when the delete throws, for example with RecordGone, so a record
    // deleted elsewhere drops out before the error travels on to guarded.
    try {
        m_store.remove(m_records->value(u"id"_qs).toLongLong());
    } catch (...) {
        reload();
        throw;
    }
    reload();
}

void MaintenanceRegister::recalculate()
{
    {
        // The wait cursor ends with the repricing; reload() shows its own. The month and year come
        // from the register's date.
        WaitCursor wait;
        m_store.recalculateAveragePiecework(date().year(), date().month());
    }
    reload();
}

} // namespace tabel
