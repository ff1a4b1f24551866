/*
 * Shows one shift record for adding, copying or changing and, once it is saved, lets the user
 * enter its helper workers. The boxes only collect text: PositionEntry (m_entry) checks the text,
 * writes the record and holds the helper list, and this dialog turns each outcome into a message
 * and switches sections on or off. The usual path is openAdd or openChange, then the worker and
 * operation choosers, recalculate when Кол-во or Время is left, and save; a save that wins the
 * helper list locks the position section and opens the helper section, and saveHelpers or Новый
 * unlocks it. Every way out passes through done, which hands the entry back through finish.
 */
#include "register/position_dialog.h"

#include "reference/price_list.h"
#include "reference/worker_list.h"
#include "register/value_input_dialog.h"
#include "widgets/data_grid.h"
#include "widgets/digits_edit.h"
#include "widgets/guard.h"
#include "widgets/keyboard.h"
#include "widgets/messages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace tabel {
namespace {

const QString kAddCaption = u"Заведение новой позиции (11)"_qs;
const QString kChangeCaption = u"Изменение данных о позиции (11)"_qs;
const QString kGroupCaption = u"Закрыто мастером"_qs;
const QString kIncomplete = u"Все поля должны быть заполнены!"_qs;
const QString kDuplicate = u"Позиция с такими параметрами уже заведена!"_qs;
const QString kGone = u"Позиция удалена на другом рабочем месте. Изменения не сохранены."_qs;
const QString kHelpersPositionGone =
    u"Позиция удалена на другом рабочем месте. Подсобные рабочие не сохранены."_qs;
const QString kReferenceGone =
    u"Работник или операция удалены на другом рабочем месте. Позиция не сохранена: выберите их заново."_qs;
const QString kNotANumber = u"В поле «%1» должно быть целое число."_qs;
const QString kHelpersElsewhere = u"Подсобных рабочих этой позиции заводят на другом рабочем месте."_qs;
const QString kNoHours = u"Время должно быть больше 0"_qs;
const QString kNotSaved = u"Невозможно сохранить данные в БД!"_qs;
const QString kRemoveHelper = u"Удалить позицию из списка?"_qs;
const QString kUnsavedHelpers = u"Данные о подсобных рабочих не сохранены. Сохранить?"_qs;
const QString kDeleteCaption = u"Удаление"_qs;

// Columns of the helper grid, bound to fields of the helper list query: the field, its caption and
// its width, with the sum column carrying extra settings.
QList<ColumnSpec> helperColumns()
{
    return {
        {u"fio"_qs, u"ФИО"_qs, 220},
        {u"s_staffpos_hl"_qs, u"Должность"_qs, 160},
        {u"f_time"_qs, u"Время (ч.)"_qs, 80},
        {u"f_count"_qs, u"Сумма (р.)"_qs, 90, Qt::AlignLeft, false, 2},
    };
}

} // namespace

PositionDialog::PositionDialog(DataModule& dm, ShiftRegister& reg, WorkerList& workers, PriceList& prices,
                               Register mainWindow, QWidget* parent)
    : QDialog(parent), m_entry(dm, reg), m_reg(reg), m_workers(workers), m_prices(prices),
      m_main(std::move(mainWindow))
{
    // Every control gets an object name of its own (Edit1, Button3 and so on), as the header lists
    // beside each member.
    setObjectName(u"Form11"_qs);
    setWindowTitle(kAddCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // A window of its own beside this one, so its Edit1 is never taken for
    // the worker box by a search of this dialog's controls.
    m_valueInput = new ValueInputDialog(parent);

    auto* group = new QGroupBox(kGroupCaption, this);
    group->setObjectName(u"GroupBox1"_qs);
    auto* grid = new QGridLayout(group);
    // The label is the box's buddy and also gives the box its accessible name, so a box is
    // announced by the same text the user sees next to it.
    const auto labelFor = [group](const QString& text, QWidget* box, const QString& name = QString()) {
        auto* l = new QLabel(text, group);
        if (!name.isEmpty())
            l->setObjectName(name);
        l->setBuddy(box);
        box->setAccessibleName(text);
        return l;
    };
    const auto readOnly = [group](const QString& name) {
        auto* e = new QLineEdit(group);
        e->setObjectName(name);
        e->setReadOnly(true);
        return e;
    };
    const auto digits = [group](const QString& name) {
        auto* e = new DigitsEdit(group);
        e->setObjectName(name);
        e->setMaximumWidth(90);
        return e;
    };
    // autoDefault is off so a focused "..." button never becomes the default button; Enter then
    // still goes to Запись.
    const auto picker = [group](const QString& name) {
        auto* b = new QPushButton(u"..."_qs, group);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setFixedWidth(30);
        return b;
    };

    m_worker = readOnly(u"Edit1"_qs);
    m_pickWorker = picker(u"Button3"_qs);
    m_operation = readOnly(u"Edit2"_qs);
    m_pickOperation = picker(u"Button4"_qs);
    m_kolVo = digits(u"Edit3"_qs);
    m_time = digits(u"Edit6"_qs);
    m_color = digits(u"Edit5"_qs);
    m_brak = digits(u"Edit4"_qs);
    m_date = new QDateEdit(group);
    m_date->setObjectName(u"DTimeP"_qs);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"dd.MM.yyyy"_qs);
    m_base = readOnly(u"Edit8"_qs);
    m_cena = readOnly(u"Edit7"_qs);
    m_summa = readOnly(u"Edit9"_qs);
    m_worker->setMinimumWidth(420);

    grid->addWidget(labelFor(u"ФИО"_qs, m_worker), 0, 0);
    grid->addWidget(m_worker, 0, 1, 1, 6);
    grid->addWidget(m_pickWorker, 0, 7);
    grid->addWidget(labelFor(u"Операция"_qs, m_operation), 1, 0);
    grid->addWidget(m_operation, 1, 1, 1, 6);
    grid->addWidget(m_pickOperation, 1, 7);
    grid->addWidget(labelFor(u"Кол-во"_qs, m_kolVo), 2, 0);
    grid->addWidget(m_kolVo, 2, 1);
    grid->addWidget(labelFor(u"Брак"_qs, m_brak), 2, 2);
    grid->addWidget(m_brak, 2, 3);
    grid->addWidget(labelFor(u"Время"_qs, m_time), 2, 4);
    grid->addWidget(m_time, 2, 5);
    m_colorLabel = labelFor(u"Цвет"_qs, m_color, u"Label6"_qs);
    grid->addWidget(m_colorLabel, 3, 0);
    grid->addWidget(m_color, 3, 1);
    grid->addWidget(labelFor(u"Дата"_qs, m_date), 3, 2);
    grid->addWidget(m_date, 3, 3, 1, 2);
    grid->addWidget(labelFor(u"Цена база"_qs, m_base), 4, 0);
    grid->addWidget(m_base, 4, 1);
    grid->addWidget(labelFor(u"Цена итог"_qs, m_cena), 4, 2);
    grid->addWidget(m_cena, 4, 3);
    grid->addWidget(labelFor(u"Сумма"_qs, m_summa), 4, 4);
    grid->addWidget(m_summa, 4, 5);
    // Only column 6 stretches, and the worker and operation boxes span columns 1 to 6, so extra
    // width goes to those two boxes.
    grid->setColumnStretch(6, 1);

    // The helper workers of the saved position.
    m_helpersBox = new QCheckBox(u"Подсобные рабочие"_qs, this);
    m_helpersBox->setObjectName(u"CheckBox1"_qs);
    QFont bold = m_helpersBox->font();
    bold.setBold(true);
    m_helpersBox->setFont(bold);
    m_helperGrid = new DataGrid(this);
    m_helperGrid->setObjectName(u"DBGrid1"_qs);
    // The grid shows the entry's helper result set, which PositionEntry closes and reopens with
    // each change; the grid stays bound to that same object.
    m_helperGrid->setSource(&m_entry.helpers(), helperColumns());
    m_helperGrid->setMinimumHeight(120);
    const auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    m_helperAdd = button(u"Button5"_qs, u"Добавить"_qs);
    m_helperRemove = button(u"Button7"_qs, u"Удалить"_qs);
    m_helperSave = button(u"Button6"_qs, u"Сохранить"_qs);
    auto* helperButtons = new QVBoxLayout;
    helperButtons->addWidget(m_helperAdd);
    helperButtons->addWidget(m_helperRemove);
    helperButtons->addWidget(m_helperSave);
    helperButtons->addStretch(1);
    auto* helperRow = new QHBoxLayout;
    helperRow->addWidget(m_helperGrid, 1);
    helperRow->addLayout(helperButtons);

    m_record = button(u"Button1"_qs, u"Запись"_qs);
    // Запись is the only button with autoDefault left on and set as default, so Enter in any box
    // saves the position.
    m_record->setDefault(true);
    m_new = button(u"Button8"_qs, u"Новый"_qs);
    m_exit = button(u"Button2"_qs, u"Выход"_qs);
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_record);
    bar->addWidget(m_new);
    bar->addStretch(1);
    bar->addWidget(m_exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_helpersBox);
    layout->addLayout(helperRow, 1);
    layout->addLayout(bar);

    // The worker and operation boxes are read-only, and eventFilter turns a left click on them
    // into the chooser.
    m_worker->installEventFilter(this);
    m_operation->installEventFilter(this);
    // The "..." buttons are named by what they choose; in the boxes F4 or
    // Alt+Down opens the same chooser as a click.
    m_pickWorker->setAccessibleName(u"Выбрать работника"_qs);
    m_pickOperation->setAccessibleName(u"Выбрать операцию"_qs);
    for (QPushButton* b : {m_pickWorker, m_pickOperation})
        b->setToolTip(b->accessibleName() + u" ("_qs + keys::kChooserKeys + u')');
    keys::opensChooser(m_worker, [this] { chooseWorker(); });
    keys::opensChooser(m_operation, [this] { chooseOperation(); });
    // Tab walks the boxes as they are laid out: Кол-во, Брак, Время, Цвет, Дата.
    setTabOrder(m_kolVo, m_brak);
    setTabOrder(m_brak, m_time);
    setTabOrder(m_time, m_color);
    setTabOrder(m_color, m_date);
    connect(m_pickWorker, &QPushButton::clicked, this, guarded([this] { chooseWorker(); }));
    connect(m_pickOperation, &QPushButton::clicked, this, guarded([this] { chooseOperation(); }));
    // Only leaving Кол-во or Время recalculates the figures; Брак and Цвет do not change them.
    connect(m_kolVo, &DigitsEdit::left, this, guarded([this] { recalculate(); }));
    connect(m_time, &DigitsEdit::left, this, guarded([this] { recalculate(); }));
    connect(m_record, &QPushButton::clicked, this, guarded(u"Не удалось сохранить позицию"_qs, [this] { save(); }));
    connect(m_new, &QPushButton::clicked, this, guarded([this] { startNew(); }));
    // Выход goes through reject, and so through done, which finishes the entry.
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    // toggled passes the new state, so the handler is wrapped here with runGuarded rather than
    // guarded.
    connect(m_helpersBox, &QCheckBox::toggled, this, [this](bool on) { runGuarded([this, on] { helpersTicked(on); }); });
    connect(m_helperAdd, &QPushButton::clicked, this, guarded([this] { addHelper(); }));
    connect(m_helperRemove, &QPushButton::clicked, this, guarded([this] { removeHelper(); }));
    connect(m_helperSave, &QPushButton::clicked, this, guarded([this] { saveHelpers(false); }));

    // Кол-во, Брак and Время start at "0"; the colour and helper sections stay off until a
    // painting operation is chosen or a position is saved.
    m_kolVo->setText(u"0"_qs);
    m_brak->setText(u"0"_qs);
    m_time->setText(u"0"_qs);
    setColorEnabled(false);
    setHelpersEnabled(false);
}

// Кол-во is left empty rather than "0": recalculate puts the 0 back when the box is left, and save
// reports an empty box as incomplete. The date is not touched here.
void PositionDialog::clearInputs()
{
    m_worker->clear();
    m_operation->clear();
    m_kolVo->clear();
    m_color->clear();
    m_brak->setText(u"0"_qs);
    m_time->setText(u"0"_qs);
}

// The entry is reset before the dialog is shown, so save in Add mode inserts a new record with the
// main window's work date preset.
void PositionDialog::openAdd()
{
    m_date->setDate(m_main.workDate());
    clearInputs();
    m_entry.startAdd();
    setWindowTitle(kAddCaption);
    setColorEnabled(false);
    showOver(this);
}

// The cursor row of the register list is noted before the dialog is shown, because a save reopens
// that list. Afterwards the cursor goes back to it only while it is still in 1..rowCount. When
// startChange gives nothing (an empty list, or a helper or painting share line) the dialog does
// not open. A copy opens in Copy mode, and saving it inserts a new record instead of changing the
// one it came from.
void PositionDialog::openChange(bool copy)
{
    ResultSet& q = m_reg.curQuery();
    const int row = q.rowNumber();
    const std::optional<PositionTexts> t = m_entry.startChange(copy);
    if (!t)
        return;
    setWindowTitle(kChangeCaption);
    m_cena->setText(t->cena);
    m_summa->setText(t->summa);
    m_date->setDate(t->input.date);
    m_worker->setText(t->input.worker);
    m_operation->setText(t->input.operation);
    m_kolVo->setText(t->input.kolVo);
    m_brak->setText(t->input.brak);
    m_time->setText(t->input.time);
    m_color->setText(t->input.color);
    setColorEnabled(t->colorEnabled);
    showOver(this);
    if (row > 0 && row <= q.rowCount())
        q.goToRow(row);
}

// Returns what showModal gives for the dialog shown over this dialog's parent.
int PositionDialog::showOver(QDialog* dialog)
{
    return showModal(dialog, parentWidget());
}

void PositionDialog::activate()
{
    // The worker list of a helper closing brings the dialog back as the
    // helper section left it: the next helper can be added and the list
    // saved without saving the position again.
    if (m_helperPicking)
        return;
    // Otherwise the dialog goes back to entering a position: every position box on, the helper
    // section off and unticked, focus on the worker "...".
    setPositionEnabled(true);
    setHelpersEnabled(false);
    {
        // The blocker unticks the box without running helpersTicked.
        const QSignalBlocker quiet(m_helpersBox);
        m_helpersBox->setChecked(false);
    }
    m_helpersBox->setEnabled(false);
    m_helperGrid->setEnabled(false);
    m_pickWorker->setFocus();
}

void PositionDialog::done(int result)
{
    // finish deletes the unsaved helper entries of a saved position and gives up this workplace's
    // hold on its helper list before the dialog closes.
    runGuarded([this] { m_entry.finish(); });
    QDialog::done(result);
}

bool PositionDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on a box that is enabled opens a chooser; the event is still
    // passed on to QDialog.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == m_worker && m_worker->isEnabled())
            runGuarded([this] { chooseWorker(); });
        else if (watched == m_operation && m_operation->isEnabled())
            runGuarded([this] { chooseOperation(); });
    }
    return QDialog::eventFilter(watched, event);
}

void PositionDialog::chooseWorker()
{
    // A cancelled chooser leaves both the box and the entry as they were.
    if (const std::optional<Choice> c = m_workers.choose(WorkerList::Mode::ForPosition)) {
        m_worker->setText(c->name);
        m_entry.chooseWorker(c->id);
    }
}

void PositionDialog::chooseOperation()
{
    // When changing or copying, the price list opens on the operation of the record being edited;
    // when adding, it opens with no start row.
    const std::optional<qint64> start =
        m_entry.mode() == PositionEntry::Mode::Add ? std::nullopt : m_entry.chooserStart();
    if (const std::optional<PriceChoice> c = m_prices.choose(m_main.dayOff(), m_reg.curSmena(), start)) {
        m_entry.chooseOperation(*c);
        m_operation->setText(c->operationText);
    }
    // This runs even when the chooser was cancelled: the colour box follows whatever operation
    // text is shown, and the figures are shown again.
    setColorEnabled(PositionEntry::isPainting(m_operation->text()));
    recalculate();
}

void PositionDialog::setColorEnabled(bool on)
{
    // Switching colour off also empties it, so a non-painting operation never saves a colour left
    // over from an earlier choice.
    if (!on)
        m_color->clear();
    m_color->setEnabled(on);
    m_colorLabel->setEnabled(on);
}

void PositionDialog::recalculate()
{
    // An empty box counts as 0. Время is checked first, and the first box that is not a whole
    // number stops the update with a message, leaving the old figures on screen.
    if (m_time->text().isEmpty())
        m_time->setText(u"0"_qs);
    if (!PositionEntry::wholeNumber(m_time->text())) {
        msg::error(kNotANumber.arg(u"Время"_qs), msg::kErrorCaption);
        return;
    }
    if (m_kolVo->text().isEmpty())
        m_kolVo->setText(u"0"_qs);
    if (!PositionEntry::wholeNumber(m_kolVo->text())) {
        msg::error(kNotANumber.arg(u"Кол-во"_qs), msg::kErrorCaption);
        return;
    }
    // The sum uses Кол-во only, not Брак: for Кол-во "12" and a price of 3.5 the sum is worked out
    // from 12 × 3.5 = 42.
    const PositionFigures f = m_entry.figures(m_kolVo->text());
    m_cena->setText(f.cena);
    m_base->setText(f.basePrice);
    m_summa->setText(f.summa);
}

PositionInput PositionDialog::input() const
{
    // The texts in the field order of PositionInput: worker, operation, Кол-во, Брак, colour,
    // time, date.
    return {m_worker->text(), m_operation->text(), m_kolVo->text(), m_brak->text(),
            m_color->text(),  m_time->text(),      m_date->date()};
}

void PositionDialog::save()
{
    const PositionEntry::SaveResult r = m_entry.save(input());
    // Each refusal shows its message and returns with the boxes still editable, so the user can
    // correct them and press Запись again.
    switch (r.outcome) {
    case PositionEntry::Outcome::Incomplete:
        msg::error(kIncomplete, msg::kErrorCaption);
        return;
    case PositionEntry::Outcome::NotANumber:
        msg::error(kNotANumber.arg(r.badField), msg::kErrorCaption);
        return;
    case PositionEntry::Outcome::Duplicate:
        msg::error(kDuplicate, msg::kErrorCaption);
        return;
    case PositionEntry::Outcome::Gone:
        msg::error(kGone, msg::kErrorCaption);
        return;
    case PositionEntry::Outcome::ReferenceGone:
        msg::error(kReferenceGone, msg::kErrorCaption);
        return;
    case PositionEntry::Outcome::OutOfRange:
        msg::error(r.message, msg::kErrorCaption);
        return;
    case PositionEntry::Outcome::Saved:
        break;
    }
    // A saved position is locked. The helper tick box and grid come on only when this workplace
    // now holds the position's helper list; otherwise the user is told that helpers are entered
    // elsewhere.
    setPositionEnabled(false);
    if (!r.helpersOpen) {
        msg::information(kHelpersElsewhere, windowTitle());
        return;
    }
    m_helperGrid->setEnabled(true);
    m_helpersBox->setEnabled(true);
}

void PositionDialog::startNew()
{
    // Helpers waiting in the list are saved or dropped before the entry is reset, because startNew
    // closes the list and lets go of the hold that saving and dropping rely on. saveHelpers(true)
    // keeps the dialog open.
    if (!m_entry.helpers().isEmpty()) {
        if (msg::question(kUnsavedHelpers, kDeleteCaption, msg::Icon::Warning))
            saveHelpers(true);
        else
            m_entry.dropHelpers();
    }
    clearInputs();
    setWindowTitle(kAddCaption);
    m_entry.startNew();
    setPositionEnabled(true);
    setColorEnabled(false);
    setHelpersEnabled(false);
    {
        const QSignalBlocker quiet(m_helpersBox);
        m_helpersBox->setChecked(false);
    }
    m_helpersBox->setEnabled(false);
    m_helperGrid->setEnabled(false);
    m_pickWorker->setFocus();
}

void PositionDialog::setPositionEnabled(bool on)
{
    // Every position box, the price fields, the date, Запись and both "..." buttons switch
    // together.
    for (QWidget* w : {static_cast<QWidget*>(m_worker), static_cast<QWidget*>(m_operation),
                       static_cast<QWidget*>(m_kolVo), static_cast<QWidget*>(m_brak), static_cast<QWidget*>(m_time),
                       static_cast<QWidget*>(m_cena), static_cast<QWidget*>(m_base), static_cast<QWidget*>(m_summa),
                       static_cast<QWidget*>(m_date), static_cast<QWidget*>(m_record),
                       static_cast<QWidget*>(m_pickWorker), static_cast<QWidget*>(m_pickOperation)})
        w->setEnabled(on);
    // The colour box follows the operation: only painting ones take one.
    const bool colour = on && PositionEntry::isPainting(m_operation->text());
    m_color->setEnabled(colour);
    m_colorLabel->setEnabled(colour);
}

void PositionDialog::setHelpersEnabled(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(m_helperGrid), static_cast<QWidget*>(m_helperAdd),
                       static_cast<QWidget*>(m_helperRemove), static_cast<QWidget*>(m_helperSave)})
        w->setEnabled(on);
}

void PositionDialog::helpersTicked(bool on)
{
    // Helpers can be ticked in only while Время is a whole number above 0; otherwise the tick is
    // taken back silently and the section stays off.
    if (on) {
        const std::optional<int> hours = PositionEntry::wholeNumber(m_time->text());
        if (!hours || *hours <= 0) {
            {
                const QSignalBlocker quiet(m_helpersBox);
                m_helpersBox->setChecked(false);
            }
            setHelpersEnabled(false);
            msg::error(kNoHours, msg::kErrorCaption);
            return;
        }
    }
    setHelpersEnabled(on);
}

void PositionDialog::addHelper()
{
    std::optional<Decimal> hours;
    std::optional<Choice> chosen;
    // While the worker list is open for a helper, activate leaves the dialog alone; the scope
    // guard clears the flag even when choose throws.
    m_helperPicking = true;
    {
        const auto back = qScopeGuard([this] { m_helperPicking = false; });
        // For the worker picked, the hours are asked in the value dialog over the list window, and
        // the callback answers whether hours were given.
        chosen = m_workers.choose(WorkerList::Mode::ForHelper, [this, &hours](QWidget* list, qint64, const QString& fio) {
            hours = m_valueInput->ask(list, fio);
            return hours.has_value();
        });
    }
    // Nothing is added unless both a worker and hours came back.
    if (!chosen || !hours)
        return;
    // The helper's rate is worked out from the position boxes as they stand; they are locked after
    // the save, so they hold the saved figures.
    switch (m_entry.addHelper(chosen->id, *hours, input())) {
    case PositionEntry::HelperOutcome::Added:
        break;
    case PositionEntry::HelperOutcome::NoHours:
        msg::error(kNoHours, msg::kErrorCaption);
        break;
    case PositionEntry::HelperOutcome::NotANumber:
        msg::error(kNotANumber.arg(u"Время"_qs), msg::kErrorCaption);
        break;
    case PositionEntry::HelperOutcome::Failed:
        msg::error(kNotSaved, msg::kErrorCaption);
        break;
    }
}

void PositionDialog::removeHelper()
{
    // The grid's current row is removed only after the user confirms.
    if (m_entry.helpers().isEmpty())
        return;
    if (!msg::question(kRemoveHelper, kDeleteCaption))
        return;
    m_entry.removeCurrentHelper();
}

void PositionDialog::saveHelpers(bool keepOpen)
{
    // When nothing comes back, the position is gone and the helpers are lost; the dialog is
    // unlocked the same way in both cases.
    if (!m_entry.saveHelpers())
        msg::error(kHelpersPositionGone, msg::kErrorCaption);
    setPositionEnabled(true);
    // The position boxes come back on, but its "..." buttons stay off.
    m_pickWorker->setEnabled(false);
    m_pickOperation->setEnabled(false);
    setHelpersEnabled(false);
    {
        const QSignalBlocker quiet(m_helpersBox);
        m_helpersBox->setChecked(false);
    }
    m_helpersBox->setEnabled(false);
    // Only the Сохранить button closes the dialog; reject passes through done and so through the
    // entry's finish.
    if (!keepOpen)
        reject();
}

} // namespace tabel
