/*
 * A fixed-size dialog for one maintenance-work record: worker, nomenclature group, work kind,
 * hours and the night and day-off flags, with the hourly price and sum shown as the operator
 * types. The caller prepares it with startAdd or startChange before showing it; both reload the
 * work kinds from the store. The price is read from m_kinds by the combo's current index, which
 * holds because loadKinds adds the items in that order. Worker and group are set only through the
 * choose buttons, which keep the ids that save checks. save validates, fills a MaintenanceEntry
 * with the date and shift from the context callback and hands it to the store's add or change.
 */
#include "maintenance_work/maintenance_card.h"

#include "core/hours_limits.h"
#include "core/pay_factors.h"
#include "reference/nom_group_list.h"
#include "reference/worker_list.h"
#include "widgets/combo_box.h"
#include "widgets/digits_edit.h"
#include "widgets/guard.h"
#include "widgets/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabel {
namespace {

const QString kCaption = u"Хоз. работы/среднесдельная (24)"_qs;
const QString kFrame = u"Закрыто мастером"_qs;
const QString kWorkerLabel = u"ФИО"_qs;
const QString kGroupLabel = u"Номенклатура"_qs;
const QString kHoursLabel = u"ч.    Цена"_qs;
const QString kPriceLabel = u"р.    Сумма"_qs;
const QString kNight = u"Ночные"_qs;
const QString kDayOff = u"Выходной"_qs;
const QString kChoose = u"..."_qs;
const QString kSave = u"Записать"_qs;
const QString kExit = u"Выход"_qs;
const QString kIncomplete = u"Все поля должны быть заполнены!"_qs;
const QString kNoHours = u"Нужно завести количество!"_qs;

// Shows a decimal with a comma, so 12.5 becomes 12,5.
QString shown(const Decimal& d)
{
    return d.toString().replace(u'.', u',');
}

} // namespace

MaintenanceCard::MaintenanceCard(MaintenanceStore& store, WorkerList* workers, NomGroupList* groups, QWidget* parent)
    : QDialog(parent), m_store(store), m_workers(workers), m_groups(groups)
{
    setObjectName(u"Form24"_qs);
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    build();
}

void MaintenanceCard::build()
{
    auto* frame = new QGroupBox(kFrame, this);
    frame->setObjectName(u"GroupBox1"_qs);
    auto* grid = new QGridLayout(frame);

    // Worker and group change only through the choose buttons, which also set the ids; price and
    // sum are display only.
    const auto readOnly = [frame](const QString& name, int width) {
        auto* e = new QLineEdit(frame);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setMinimumWidth(width);
        return e;
    };
    const auto label = [frame](const QString& name, const QString& text) {
        auto* l = new QLabel(text, frame);
        l->setObjectName(name);
        return l;
    };

    QLabel* workerLabel = label(u"Label1"_qs, kWorkerLabel);
    m_worker = readOnly(u"Edit1"_qs, 300);
    workerLabel->setBuddy(m_worker);
    auto* chooseWorker = new QPushButton(kChoose, frame);
    chooseWorker->setObjectName(u"Button3"_qs);
    chooseWorker->setFixedWidth(28);
    // Not auto-default, so Enter does not press a choose button that has focus; Save is the
    // dialog's default button.
    chooseWorker->setAutoDefault(false);
    chooseWorker->setAccessibleName(u"Выбрать работника"_qs); // it shows "..."
    chooseWorker->setToolTip(chooseWorker->accessibleName());
    grid->addWidget(workerLabel, 0, 0);
    grid->addWidget(m_worker, 0, 1, 1, 5);
    grid->addWidget(chooseWorker, 0, 6);

    QLabel* groupLabel = label(u"Label2"_qs, kGroupLabel);
    m_group = readOnly(u"Edit2"_qs, 300);
    groupLabel->setBuddy(m_group);
    auto* chooseGroup = new QPushButton(kChoose, frame);
    chooseGroup->setObjectName(u"Button4"_qs);
    chooseGroup->setFixedWidth(28);
    chooseGroup->setAutoDefault(false);
    chooseGroup->setAccessibleName(u"Выбрать номенклатурную группу"_qs);
    chooseGroup->setToolTip(chooseGroup->accessibleName());
    grid->addWidget(groupLabel, 1, 0);
    grid->addWidget(m_group, 1, 1, 1, 5);
    grid->addWidget(chooseGroup, 1, 6);

    m_kind = new ComboBox(frame);
    m_kind->setObjectName(u"cb_type_work"_qs);
    m_kind->setAccessibleName(u"Работа"_qs);
    m_kind->setMinimumWidth(120);
    m_hours = new DigitsEdit(frame);
    m_hours->setText(u"0"_qs);
    m_hours->setObjectName(u"Edit6"_qs);
    m_hours->setAccessibleName(u"ч."_qs);
    m_hours->setMaximumWidth(50);
    // Four digits are more than a month has; a pasted text that is not a
    // number reads as no hours and is refused.
    m_hours->setMaxLength(4);
    QLabel* hoursLabel = label(u"Label3"_qs, kHoursLabel);
    m_price = readOnly(u"DBEdit1"_qs, 60);
    // The price box shows the kind's norm price without factors; the sum box shows the factored
    // price times the hours.
    m_price->setEnabled(false);
    m_price->setAccessibleName(u"Цена"_qs);
    QLabel* priceLabel = label(u"Label4"_qs, kPriceLabel);
    m_sum = readOnly(u"DBEdit2"_qs, 70);
    m_sum->setEnabled(false);
    m_sum->setAccessibleName(u"Сумма"_qs);
    grid->addWidget(m_kind, 2, 0, 1, 2);
    grid->addWidget(m_hours, 2, 2);
    grid->addWidget(hoursLabel, 2, 3);
    grid->addWidget(m_price, 2, 4);
    grid->addWidget(priceLabel, 2, 5);
    grid->addWidget(m_sum, 2, 6);

    m_night = new QCheckBox(kNight, frame);
    m_night->setObjectName(u"CBox1"_qs);
    grid->addWidget(m_night, 3, 0, 1, 2);
    // The record's own day-off flag: the register's box for a new record,
    // the stored flag for a change, so a change never loses the factor.
    m_dayOff = new QCheckBox(kDayOff, frame);
    m_dayOff->setObjectName(u"CBox2"_qs);
    grid->addWidget(m_dayOff, 3, 2, 1, 3);

    m_save = new QPushButton(kSave, this);
    m_save->setObjectName(u"Button1"_qs);
    m_save->setDefault(true);
    auto* exit = new QPushButton(kExit, this);
    exit->setObjectName(u"Button6"_qs);
    exit->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(chooseWorker, &QPushButton::clicked, this, guarded([this] { this->chooseWorker(); }));
    connect(chooseGroup, &QPushButton::clicked, this, guarded([this] { this->chooseGroup(); }));
    // A change of kind, hours or either flag recomputes the sum; a kind change also refreshes the
    // price.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { kindChosen(); });
    connect(m_hours, &QLineEdit::textChanged, this, [this] { showSum(); });
    connect(m_night, &QCheckBox::toggled, this, [this] { showSum(); });
    connect(m_dayOff, &QCheckBox::toggled, this, [this] { showSum(); });
    connect(m_save, &QPushButton::clicked, this, guarded(u"Не удалось сохранить запись"_qs, [this] { save(); }));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void MaintenanceCard::loadKinds()
{
    m_kinds = m_store.kinds();
    // Blocked so clearing and refilling the list does not call kindChosen at each step; selectKind
    // calls it once afterwards. Items carry the kind id as data.
    const QSignalBlocker block(m_kind);
    m_kind->clear();
    for (const MaintenanceKind& k : std::as_const(m_kinds))
        m_kind->addItem(k.name, k.id);
}

void MaintenanceCard::selectKind(int kind)
{
    // A kind not in the list gives index -1: no price, no sum, and save refuses the record as
    // incomplete. kindChosen is called directly because the index may equal the previous one, and
    // then no signal fires.
    m_kind->setCurrentIndex(m_kind->findData(kind));
    kindChosen();
}

void MaintenanceCard::kindChosen()
{
    const int i = m_kind->currentIndex();
    m_price->setText(i >= 0 && i < m_kinds.size() ? shown(m_kinds[i].normPrice) : QString());
    showSum();
}

void MaintenanceCard::showSum()
{
    // What the register will show for the record: the price with its
    // factors times the hours.
    const std::optional<Decimal> price = hourlyPrice();
    if (!price) {
        m_sum->clear();
        return;
    }
    // A box that is empty or not a number reads as 0 hours and gives a sum of 0. A factored price
    // of 150 with 8 hours gives 1200.
    const Decimal hours = Decimal::fromInt(m_hours->text().toInt());
    m_sum->setText(shown(*price * hours));
}

void MaintenanceCard::startAdd()
{
    m_mode = Add;
    m_id = 0;
    loadKinds();
    m_worker->clear();
    m_group->clear();
    m_hours->setText(u"0"_qs);
    m_night->setChecked(false);
    m_night->setEnabled(true);
    // A new record takes the register's day-off flag when a context callback is set, otherwise
    // none.
    m_dayOff->setChecked(m_context ? m_context().dayOff : false);
    // Zero ids mean nothing chosen yet, and save refuses them.
    m_workerId = 0;
    m_groupId = 0;
    selectKind(kMaintenanceKind);
}

void MaintenanceCard::startChange(qint64 id, const MaintenanceEntry& entry, const QString& workerName,
                                  const QString& groupName)
{
    m_mode = Change;
    m_id = id;
    // Kinds are loaded before selectKind so the stored kind can be found in the list.
    loadKinds();
    m_worker->setText(workerName);
    m_group->setText(groupName);
    m_hours->setText(QString::number(entry.hours));
    m_workerId = entry.worker;
    m_groupId = entry.group;
    m_night->setChecked(entry.night);
    m_night->setEnabled(false); // a record keeps its night flag
    m_dayOff->setChecked(entry.dayOff);
    selectKind(entry.kind);
}

void MaintenanceCard::chooseWorker()
{
    // Without a list the button does nothing; a cancelled choice returns nothing and keeps the
    // earlier worker.
    if (!m_workers)
        return;
    if (const auto c = m_workers->choose(WorkerList::Mode::ForMaintenanceWork)) {
        m_workerId = c->id;
        m_worker->setText(c->name);
    }
}

void MaintenanceCard::chooseGroup()
{
    if (!m_groups)
        return;
    if (const auto c = m_groups->choose()) {
        m_groupId = c->id;
        m_group->setText(c->name);
    }
}

std::optional<Decimal> MaintenanceCard::hourlyPrice() const
{
    const int i = m_kind->currentIndex();
    if (i < 0 || i >= m_kinds.size())
        return std::nullopt;
    // Null with no kind chosen; otherwise the kind's norm price with the day-off and night
    // factors.
    return maintenanceHourlyPrice(m_kinds[i].normPrice, dayOff(), m_night->isChecked());
}

bool MaintenanceCard::dayOff() const
{
    return m_dayOff->isChecked();
}

void MaintenanceCard::save()
{
    const std::optional<Decimal> price = hourlyPrice();
    // The checks run in order: completeness, then at least one hour, then hoursOutOfRange, which
    // returns a message when the hours are out of range. The first failure leaves the dialog open
    // with all input kept.
    if (m_groupId == 0 || m_workerId == 0 || !price) {
        msg::error(kIncomplete);
        return;
    }
    // An empty box is no hours at all, not a fault of the program.
    const int hours = m_hours->text().toInt();
    if (hours < 1) {
        msg::error(kNoHours);
        return;
    }
    if (const std::optional<QString> wrong = hoursOutOfRange(hours, u"ч."_qs, kMinMaintenanceHours)) {
        msg::error(*wrong);
        return;
    }
    // Without a context callback, date and shift come from a default-constructed context.
    const MaintenanceCardContext day = m_context ? m_context() : MaintenanceCardContext{};
    MaintenanceEntry e;
    e.worker = m_workerId;
    e.group = m_groupId;
    e.kind = m_kind->currentData().toInt();
    e.hours = hours;
    // The stored price is the factored hourly price, the same one the sum shows.
    e.price = *price;
    e.dayOff = dayOff();
    e.night = m_night->isChecked();
    e.date = day.date;
    e.shift = day.shift;
    if (m_mode == Add) {
        // If add or change throws anything but RecordGone, accept is not reached and the card
        // stays open with what was entered.
        m_store.add(e);
    } else {
        try {
            m_store.change(m_id, e);
        } catch (const RecordGone& gone) {
            // Nothing is left to edit: the card closes and the register,
            // active again, reads the day anew.
            msg::showError(gone);
            reject();
            return;
        }
    }
    accept();
}

} // namespace tabel
