/*
 * A dialog for adding or changing one nomenclature group: its name and a "not in use" flag.
 * startAdd or startChange sets the mode, id and fields before the card is shown. save checks the
 * name, calls the store's add or change, and accepts on success. When change returns false, the
 * card reports kRecordGone and rejects, and the list reads its rows again.
 */
#include "reference/nom_group_card.h"
#include "reference/card_layout.h"

#include "widgets/guard.h"
#include "widgets/messages.h"
#include "widgets/text_limit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabel {
namespace {

const QString kCaption = u"Ведение групп (29)"_qs;
const QString kGroupBox = u"Номенклатурная группа"_qs;
const QString kNameLabel = u"Наименование"_qs;
const QString kExcluded = u"Не используется"_qs;
const QString kExit = u"Выход"_qs;
const QString kIncomplete = u"Все поля должны быть заполнены!"_qs;

} // namespace

NomGroupCard::NomGroupCard(NomGroupStore& store, QWidget* parent) : QDialog(parent), m_store(store)
{
    setObjectName(u"Form29"_qs);
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* box = new QGroupBox(kGroupBox, this);
    box->setObjectName(u"GroupBox1"_qs);
    auto* label = new QLabel(kNameLabel, box);
    label->setObjectName(u"Label1"_qs);
    m_name = new QLineEdit(box);
    m_name->setObjectName(u"Edit1"_qs);
    // Names are cut at 254 characters.
    limitText(m_name, 254);
    m_name->setMinimumWidth(320);
    m_name->setFocusPolicy(Qt::ClickFocus); // Tab passes it by
    label->setBuddy(m_name);
    m_excluded = new QCheckBox(kExcluded, box);
    m_excluded->setObjectName(u"CheckBox1"_qs);
    auto* grid = new QGridLayout(box);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_name, 1, 0);
    grid->addWidget(m_excluded, 2, 0);

    // The cancel button is named Button6 and titled Выход; layOutCard makes it close without
    // saving, and only "Записать" is connected here.
    m_save = layOutCard(this, box, u"Button6"_qs, kExit).save;
    connect(m_save, &QPushButton::clicked, this, guarded(u"Не удалось сохранить номенклатурную группу"_qs, [this] { save(); }));
}

void NomGroupCard::startAdd()
{
    m_mode = Add;
    m_id = 0;
    m_name->clear();
    // A new group is in use unless the operator says otherwise.
    m_excluded->setChecked(false);
}

void NomGroupCard::startChange(qint64 id, const QString& name, bool excluded)
{
    m_mode = Change;
    m_id = id;
    // The stored name may carry padding, so it is trimmed for editing.
    m_name->setText(name.trimmed());
    m_excluded->setChecked(excluded);
}

void NomGroupCard::activate()
{
    m_name->setFocus();
}

void NomGroupCard::save()
{
    // Trimming first means a name of spaces alone counts as empty and is refused.
    const QString name = m_name->text().trimmed();
    // A group without a name can be neither found nor chosen.
    if (name.isEmpty()) {
        msg::error(kIncomplete, msg::kErrorCaption);
        return;
    }
    if (m_mode == Add) {
        m_store.add(name, m_excluded->isChecked());
    } else if (!m_store.change(m_id, name, m_excluded->isChecked())) {
        msg::error(kRecordGone, msg::kErrorCaption);
        reject(); // the list reads its rows again
        return;
    }
    accept();
}

} // namespace tabel
