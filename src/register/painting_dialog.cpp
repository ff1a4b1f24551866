/*
 * Builds the painting and brigade pay dialog and drives PaintingStore from it. The user picks a
 * painter through the chooser callback, which takes his lock and opens his share lists. Добавить
 * and Удалить then add or drop shares picked through ShareChooser from the shift's output, and the
 * hours typed reprice the per-hour and total labels through painterPay. Сохранить checks the hours
 * and writes one record through the store. Whichever way the dialog closes, done releases the
 * painter and his shares, and open rereads the register's current shift afterwards.
 */
#include "register/painting_dialog.h"

#include "core/hours_limits.h"
#include "register/share_chooser.h"
#include "widgets/guard.h"
#include "widgets/messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tabel {
namespace {

const QString kPaintingCaption = u"Оператор покраски"_qs;
const QString kBrigadeCaption = u"Подсобный рабочий"_qs;
const QString kGroupCaption = u"Закрыто мастером"_qs;
const QString kCannotSave = u"Невозможно сохранить данные в БД!"_qs;
const QString kRemoveQuestion = u"Удалить позицию из списка?"_qs;
const QString kRemoveCaption = u"Удаление"_qs;
const QString kFillAll = u"Все поля должны быть заполнены!"_qs;
const QString kHoursDigits = u"В поле \"Отработано (ч.)\" должно быть целое число часов, только цифры."_qs;

// Money as the office reads it: two decimals after a comma.
QString moneyText(const Decimal& d)
{
    // With two places, 1234.5 shows as 1234,50.
    return d.toString(kMoneyPlaces).replace(u'.', u',');
}

// Typed keys other than digits never reach the box; what is pasted is
// checked where the hours are used.
class DigitsOnly : public QObject {
public:
    using QObject::QObject;
    // Swallows a key press only when it yields a printable non-digit without Ctrl; Backspace and
    // arrows carry no printable text and Ctrl shortcuts are let through, so they still reach the
    // box.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier)
                && !text.at(0).isDigit())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The read-only boxes show values computed by the store; only the hours box takes input.
QLineEdit* readOnlyEdit(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

// The caption also becomes the buddy's accessible name, so assistive tools name the box as the
// label does.
QLabel* labelFor(const QString& caption, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    l->setBuddy(buddy);
    buddy->setAccessibleName(caption);
    return l;
}

} // namespace

// Field names must match the column aliases of PaintingStore's shares statement: w_fio, vid,
// color, f_time and f_count.
QList<ColumnSpec> PaintingDialog::columns()
{
    return {
        {u"w_fio"_qs, u"ФИО"_qs, 230},
        {u"vid"_qs, u"Должность"_qs, 150},
        {u"color"_qs, u"Цвет"_qs, 60, Qt::AlignHCenter},
        {u"f_time"_qs, u"Время (ч.)"_qs, 80},
        {u"f_count"_qs, u"Сумма (р.)"_qs, 90, Qt::AlignLeft, false, 2},
    };
}

// Only builds widgets and wiring; no painter is held until choosePainter takes one.
PaintingDialog::PaintingDialog(Database& db, ShiftRegister& reg, std::function<QDate()> workDate, QWidget* parent)
    : QDialog(parent), m_store(db), m_reg(reg), m_workDate(std::move(workDate))
{
    setObjectName(u"Form33"_qs);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* group = new QGroupBox(kGroupCaption, this);
    group->setObjectName(u"GroupBox1"_qs);
    m_fio = readOnlyEdit(u"Edit1"_qs, group);
    m_fio->setMinimumWidth(260);
    auto* pick = new QPushButton(u"..."_qs, group);
    pick->setObjectName(u"Button3"_qs);
    pick->setAutoDefault(false);
    pick->setFixedWidth(30);
    pick->setAccessibleName(u"Выбрать работника"_qs); // it shows "..."
    pick->setToolTip(pick->accessibleName());
    m_money = readOnlyEdit(u"DBEdit1"_qs, group);
    m_hours = readOnlyEdit(u"DBEdit2"_qs, group);
    m_worked = new QLineEdit(group);
    m_worked->setObjectName(u"Edit2"_qs);
    // Three characters plus the digit filter keep typed hours within 0–999; the real bounds are
    // checked on save.
    m_worked->setMaxLength(3);
    // The filter is parented to the box and is deleted along with it.
    m_worked->installEventFilter(new DigitsOnly(m_worked));
    m_perHour = new QLabel(u"0"_qs, group);
    m_perHour->setObjectName(u"Label5"_qs);
    m_total = new QLabel(u"0"_qs, group);
    m_total->setObjectName(u"Label7"_qs);
    for (QLabel* l : {m_perHour, m_total}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setMinimumWidth(80);
    }

    auto* g = new QGridLayout(group);
    g->addWidget(labelFor(u"ФИО"_qs, m_fio, group), 0, 0);
    auto* fioRow = new QHBoxLayout;
    fioRow->addWidget(m_fio, 1);
    fioRow->addWidget(pick);
    g->addLayout(fioRow, 0, 1, 1, 3);
    g->addWidget(labelFor(u"Сумма (р.)"_qs, m_money, group), 1, 0);
    g->addWidget(m_money, 1, 1);
    g->addWidget(labelFor(u"Время (ч.)"_qs, m_hours, group), 1, 2);
    g->addWidget(m_hours, 1, 3);
    g->addWidget(labelFor(u"Отработано (ч.)"_qs, m_worked, group), 2, 0);
    g->addWidget(m_worked, 2, 1);
    auto* pay = new QHBoxLayout;
    pay->addWidget(new QLabel(u"Цена часса (р.):"_qs, group));
    pay->addWidget(m_perHour);
    pay->addSpacing(16);
    pay->addWidget(new QLabel(u"ИТОГО:"_qs, group));
    pay->addWidget(m_total);
    pay->addStretch(1);
    g->addLayout(pay, 2, 2, 1, 2);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"DBGrid1"_qs);
    // The grid reads the store's shares result set directly, so each reopen of the lists inside
    // the store shows up in it.
    m_grid->setSource(&m_store.shares(), columns());

    const auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    m_add = button(u"Button5"_qs, u"Добавить"_qs);
    m_remove = button(u"Button7"_qs, u"Удалить"_qs);
    QPushButton* saveButton = button(u"Button1"_qs, u"Сохранить"_qs);
    // Enter triggers Сохранить, because every other button has auto-default turned off.
    saveButton->setDefault(true);
    QPushButton* exit = button(u"Button2"_qs, u"Выход"_qs);

    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(m_add);
    listButtons->addWidget(m_remove);
    listButtons->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(saveButton);
    bottom->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(listButtons);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    setFixedSize(680, 460);

    // The share chooser works on the same store as the dialog.
    m_chooser = new ShareChooser(m_store, this);

    // Handlers run through guarded; removing and saving pass a failure caption of their own.
    connect(pick, &QPushButton::clicked, this, guarded([this] { choosePainter(); }));
    connect(m_add, &QPushButton::clicked, this, guarded([this] { addShare(); }));
    connect(m_remove, &QPushButton::clicked, this, guarded(u"Не удалось удалить долю"_qs, [this] { removeShare(); }));
    connect(saveButton, &QPushButton::clicked, this, guarded(u"Не удалось сохранить оплату покраски"_qs, [this] { save(); }));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // Every edit of the hours reprices the labels at once.
    connect(m_worked, &QLineEdit::textChanged, this, guarded([this] { showTotals(); }));
}

// Resets the dialog for each opening: any painter still held is released, the hours start at 8,
// and with the lists closed the sums go blank and the labels show 0.
void PaintingDialog::open(ShareMode mode, QWidget* opener)
{
    m_mode = mode;
    setWindowTitle(mode == ShareMode::Painting ? kPaintingCaption : kBrigadeCaption);
    m_store.releasePainter();
    m_fio->clear();
    m_worked->setText(u"8"_qs);
    showTotals();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // showModal returns once the dialog has closed; the register's query is then reopened so a
    // record just saved shows, keeping the selected row.
    showModal(this, opener);
    m_reg.curQuery().reopenKeepingRow();
}

void PaintingDialog::activate()
{
    // Several shares may be taken for one painter: the list buttons stay
    // usable as long as a painter is chosen.
    const bool chosen = m_store.painter() != 0;
    m_add->setEnabled(chosen);
    m_remove->setEnabled(chosen);
}

void PaintingDialog::done(int result)
{
    // The painter's shares never outlive the dialog, however it closes.
    runGuarded([this] { m_store.releasePainter(); });
    showTotals();
    QDialog::done(result);
}

void PaintingDialog::choosePainter()
{
    // With no chooser set, the button does nothing.
    if (!m_choosePainter)
        return;
    const std::optional<Choice> painter = m_choosePainter();
    // Id 0 is the store's "no painter" value, so it is never taken.
    if (!painter || painter->id == 0)
        return;
    // Refused while another workplace holds this painter; the previous painter, if any, stays
    // chosen with his lists reopened.
    if (!m_store.takePainter(painter->id)) {
        msg::error(kPainterBusyText);
        return;
    }
    m_fio->setText(painter->name.trimmed());
    showTotals();
    activate();
}

void PaintingDialog::addShare()
{
    if (m_store.painter() == 0)
        return;
    // Offers the output of the register's current shift on the work date, in the dialog's mode.
    const std::optional<ShareSource> source = m_chooser->choose(m_reg.curSmena(), m_workDate(), m_mode, this);
    if (!source)
        return;
    // Only Failed is reported; a NoHours outcome adds nothing and shows no message.
    if (m_store.addShare(*source) == PaintingStore::AddOutcome::Failed)
        msg::error(kCannotSave);
    showTotals();
}

void PaintingDialog::removeShare()
{
    ResultSet& shares = m_store.shares();
    // Nothing to remove when the painter's lists are closed or he has no shares.
    if (!shares.isOpen() || shares.isEmpty())
        return;
    if (!msg::question(kRemoveQuestion, kRemoveCaption))
        return;
    // The share removed is the grid's current row.
    m_store.removeShare(shares.value(u"id"_qs).toLongLong());
    showTotals();
}

std::optional<int> PaintingDialog::workedHours() const
{
    // For example, " 12 " gives 12; "+5" parses but is refused here, as are "-1", empty text and
    // non-digits.
    const QString text = m_worked->text().trimmed();
    bool ok = false;
    const int hours = text.toInt(&ok);
    if (!ok || hours < 0 || text.startsWith(u'+'))
        return std::nullopt;
    return hours;
}

void PaintingDialog::showTotals()
{
    const std::optional<ShareTotals> totals = m_store.currentTotals();
    m_money->setText(totals ? moneyText(totals->money) : QString());
    m_hours->setText(totals ? moneyText(totals->hours) : QString());
    std::optional<PainterPay> pay;
    // Unparsable hours price as 0 worked hours, so the per-hour rate still shows while the total
    // falls back to 0 below.
    if (totals)
        pay = painterPay(totals->money, totals->hours, workedHours().value_or(0), m_mode);
    // The total follows the hours typed, so the pay saved always belongs
    // to the hours saved.
    m_perHour->setText(pay ? moneyText(pay->perHour) : u"0"_qs);
    // workedHours is asked again, so the total shows 0 whenever the hours do not parse.
    m_total->setText(pay && workedHours() ? moneyText(pay->total) : u"0"_qs);
}

void PaintingDialog::save()
{
    ResultSet& shares = m_store.shares();
    // Without a painter or shares, nothing is saved and the dialog simply closes as accepted.
    if (m_store.painter() != 0 && shares.isOpen() && !shares.isEmpty()) {
        // Empty hours get the fill-all message before the digits check.
        if (m_worked->text().trimmed().isEmpty()) {
            msg::error(kFillAll);
            return;
        }
        const std::optional<int> hours = workedHours();
        if (!hours) {
            msg::error(kHoursDigits);
            return;
        }
        // hoursOutOfRange returns the message to show, or nothing when the hours fit; the lower
        // bound is kMinShiftHours.
        if (const std::optional<QString> wrong = hoursOutOfRange(*hours, u"Отработано (ч.)"_qs, kMinShiftHours)) {
            msg::error(*wrong);
            return;
        }
        // An exception from the store skips accept(), so the dialog stays open; a nullopt result
        // still closes it.
        m_store.save({m_workDate(), m_reg.curSmena(), *hours, m_mode});
    }
    // accept ends in done, which releases the painter and clears any shares left.
    accept();
}

} // namespace tabel
