/*
 * Edits one operation type's name, for adding or for renaming. startAdd() or startChange() sets
 * the mode, id and title before the card is shown. save() passes the typed text to VidOperStore
 * and maps each outcome to a message with the card left open, to a rejection, or to acceptance.
 * m_savedId holds the stored id after an accepted save and is zero until then.
 */
#include "reference/vid_oper_card.h"
#include "reference/card_layout.h"

#include "widgets/guard.h"
#include "widgets/messages.h"
#include "widgets/text_limit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabel {
namespace {

const QString kAddCaption = u"Заведение нового вида операций"_qs;
const QString kChangeCaption = u"Изменение данных вида операции"_qs;
const QString kFillAll = u"Все поля должны быть заполнены!"_qs;
const QString kDuplicate = u"Такая операция уже заведена!"_qs;

} // namespace

VidOperCard::VidOperCard(DataModule& dm, QWidget* parent) : QDialog(parent), m_store(dm)
{
    setObjectName(u"Form9"_qs);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* group = new QGroupBox(u"Вид операции"_qs, this);
    auto* form = new QFormLayout(group);
    m_name = new QLineEdit(group);
    m_name->setObjectName(u"Edit1"_qs);
    // Longer names are cut in the editor.
    limitText(m_name, 50); // the column's width: longer names never reach the server
    m_name->setMinimumWidth(260);
    form->addRow(u"Операция"_qs, m_name);

    m_save = layOutCard(this, group).save;
    connect(m_save, &QPushButton::clicked, this, guarded(u"Не удалось сохранить вид операции"_qs, [this] { save(); }));
}

void VidOperCard::startAdd()
{
    // Mode 1 means adding; any other value makes save() rename m_id.
    m_mode = 1;
    m_id = 0;
    m_savedId = 0;
    m_name->clear();
    setWindowTitle(kAddCaption);
}

void VidOperCard::startChange(qint64 id, const QString& name)
{
    m_mode = 2;
    m_id = id;
    m_savedId = 0;
    m_name->setText(name.trimmed());
    setWindowTitle(kChangeCaption);
}

void VidOperCard::activate()
{
    m_name->setFocus();
}

void VidOperCard::save()
{
    // The store trims and checks the text itself, so the card passes it as typed.
    const VidOperStore::Result r = m_mode == 1 ? m_store.add(m_name->text()) : m_store.rename(m_id, m_name->text());
    switch (r.outcome) {
    case VidOperStore::Outcome::EmptyName:
        msg::error(kFillAll);
        return;
    case VidOperStore::Outcome::Duplicate:
        msg::error(kDuplicate);
        return;
    // Returns with no message and the card left open; the list does not open the card for fixed
    // types anyway.
    case VidOperStore::Outcome::Reserved:
        return;
    case VidOperStore::Outcome::Gone:
        msg::error(kRecordGone);
        reject(); // the list reads its rows again
        return;
    case VidOperStore::Outcome::Saved:
        // Kept so the opener can read the stored id after acceptance.
        m_savedId = r.id;
        accept();
        return;
    }
}

} // namespace tabel
