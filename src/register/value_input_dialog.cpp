/*
 * Builds a modal dialog with a worker's name in bold, one hours field and two buttons, and hands
 * back a validated whole number of hours. ask() clears the previous answer and the field, shows
 * the dialog modally over the opener, then takes the answer out. record() runs when the record
 * button is clicked: the text must parse as a whole number, be above zero and pass
 * hoursOutOfRange, in that order. Only when all three pass is m_hours set before accept(); any
 * failure shows its message and rejects, so ask() returns nothing.
 */
#include "register/value_input_dialog.h"

#include "core/hours_limits.h"
#include "register/position_entry.h"
#include "widgets/digits_edit.h"
#include "widgets/guard.h"
#include "widgets/messages.h"
#include "widgets/modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabel {
namespace {

const QString kCaption = u"Ввод данных (132)"_qs;
const QString kHoursLabel = u"Отработано (ч.)"_qs;
const QString kRecord = u"Запись"_qs;
const QString kCancel = u"Отмена"_qs;
const QString kNotPositive = u"Значение должно быть больше 0!"_qs;
const QString kNotANumber = u"В поле «Отработано (ч.)» должно быть целое число."_qs;

} // namespace

ValueInputDialog::ValueInputDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"Form132"_qs);
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    m_name = new QLabel(this);
    m_name->setObjectName(u"Label1"_qs);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    auto* label = new QLabel(kHoursLabel, this);
    label->setObjectName(u"Label2"_qs);
    m_value = new DigitsEdit(this);
    m_value->setObjectName(u"Edit1"_qs);
    m_value->setAccessibleName(kHoursLabel);
    label->setBuddy(m_value);
    auto* ok = new QPushButton(kRecord, this);
    ok->setObjectName(u"Button1"_qs);
    ok->setDefault(true);
    auto* cancel = new QPushButton(kCancel, this);
    cancel->setObjectName(u"Button2"_qs);
    cancel->setAutoDefault(false);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_value, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addLayout(row);
    layout->addLayout(buttons);
    setMinimumWidth(300);

    connect(ok, &QPushButton::clicked, this, guarded([this] { record(); }));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<Decimal> ValueInputDialog::ask(QWidget* opener, const QString& fio)
{
    // Clearing before the dialog is shown means closing it with Cancel or the title bar's close
    // button returns nothing, even after an earlier call recorded hours.
    m_hours.reset();
    m_name->setText(fio);
    m_value->clear();
    m_value->setFocus();
    showModal(this, opener);
    // std::exchange returns what record() stored and empties m_hours, so nothing is left over for
    // the next call.
    return std::exchange(m_hours, std::nullopt);
}

void ValueInputDialog::record()
{
    // A failed check rejects the dialog rather than leaving it open, so the caller gets nothing
    // back and the operator has to open it again.
    const std::optional<int> hours = PositionEntry::wholeNumber(m_value->text());
    if (!hours) {
        msg::error(kNotANumber, msg::kErrorCaption);
        reject();
        return;
    }
    // Zero and negative numbers get their own message before the range check is asked.
    if (*hours <= 0) {
        msg::error(kNotPositive, msg::kErrorCaption);
        reject();
        return;
    }
    if (const std::optional<QString> wrong = hoursOutOfRange(*hours, kHoursLabel, 1)) {
        msg::error(*wrong, msg::kErrorCaption);
        reject();
        return;
    }
    // This is the only place m_hours is set, and it happens just before accept(), which is what
    // lets ask() tell accepted from refused.
    m_hours = Decimal::fromInt(*hours);
    accept();
}

} // namespace tabel
