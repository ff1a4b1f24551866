/*
 * Lists operation types in a maintenance look and a chooser look. The description is a
 * function-local static, because ReferenceList keeps only a reference to it. Add, change and
 * delete go through VidOperCard and VidOperStore, and the rows are then read again at the same row
 * number. Reserved ids cannot be chosen, and fixed types cannot be changed or removed from here.
 */
#include "reference/vid_oper_list.h"

#include "reference/vid_oper_card.h"
#include "widgets/messages.h"

namespace tabel {
namespace {

const QString kInUse = u"Есть операции этого вида в ценах — удалить вид операции нельзя."_qs;

const ListDescription& description()
{
    using Item = ListDescription::BarItem;
    // Static, so the reference ReferenceList holds stays valid for the whole run.
    static const ListDescription d{
        .objectName = u"Form8"_qs,
        .caption = u"Виды операций (8)"_qs,
        .columns = {{u"vid"_qs, u"Операции"_qs, 280}},
        .gridMinimum = {320, 360},
        // The search box sits between the grid and the buttons and is shown
        // only to a chooser.
        .bar = {
            {Item::Button, u"Button1"_qs, u"Добавить"_qs},
            {Item::Button, u"Button2"_qs, u"Изменить"_qs},
            {Item::Button, u"Button3"_qs, u"Удалить"_qs},
            {Item::Stretch},
            {Item::Button, u"Button4"_qs, u"Выход"_qs},
        },
        .addButton = u"Button1"_qs,
        .changeButton = u"Button2"_qs,
        .deleteButton = u"Button3"_qs,
        .exitButton = u"Button4"_qs,
        .searchField = u"vid"_qs,
        .match = SearchBox::Match::BeginsWith,
        .caretKeysLocked = true,
        .searchAfterChoice = ListDescription::SearchAfterChoice::Hide,
    };
    return d;
}

// Maintenance: add is the default, and the search box is hidden and emptied so every row shows.
const ListLook kMaintenance{.defaultButton = u"Button1"_qs, .search = ListLook::Search::HideCleared};
// Chooser: add and delete are hidden, and the change button, now the choosing button, is the
// default. The search box shows empty.
const ListLook kChooser{.choosing = true, .hiddenButtons = {u"Button1"_qs, u"Button3"_qs},
                        .defaultButton = u"Button2"_qs, .search = ListLook::Search::ShowCleared};

} // namespace

VidOperList::VidOperList(DataModule& dm, QWidget* parent)
    : ReferenceList(description(), dm.vidOper(), parent), m_store(dm)
{
    m_card = new VidOperCard(dm, this);
    // Hidden from the start, so only the chooser look shows it; searchAfterChoice Hide hides it
    // again after a choice.
    searchBox()->hide();
}

void VidOperList::openMaintenance()
{
    open(kMaintenance);
}

std::optional<Choice> VidOperList::choose()
{
    return open(kChooser);
}

std::optional<Choice> VidOperList::currentChoice()
{
    const std::optional<qint64> id = currentId();
    // An empty list or a reserved id gives no choice, so the chooser stays open.
    if (!id || isReservedId(*id))
        return std::nullopt;
    return Choice{*id, rows().value(u"vid"_qs).toString().trimmed()};
}

void VidOperList::add()
{
    // Taken before the card opens so the reread can return to this row.
    const int row = rows().rowNumber();
    m_card->startAdd();
    // A cancelled add changed nothing, so the rows are read again only after acceptance.
    if (showCard(m_card) == QDialog::Accepted)
        rereadKeepingRow(rows(), row);
}

void VidOperList::change()
{
    const std::optional<qint64> id = currentId();
    // Fixed types are never opened in the card.
    if (!id || isFixedOperationType(*id))
        return;
    const int row = rows().rowNumber();
    m_card->startChange(*id, rows().value(u"vid"_qs).toString().trimmed());
    showCard(m_card);
    // Also after a refusal: the type may be gone from another workplace.
    rereadKeepingRow(rows(), row);
}

void VidOperList::remove()
{
    const std::optional<qint64> id = currentId();
    if (!id || isFixedOperationType(*id))
        return;
    if (!msg::question(u"Удалить вид операции?"_qs, u"Удаление"_qs))
        return;
    const int row = rows().rowNumber();
    // Only InUse gets a message. Every outcome is followed by a reread, so a type deleted
    // elsewhere simply leaves the list.
    if (m_store.remove(*id) == VidOperStore::Removal::InUse)
        msg::error(kInUse, u"Удаление"_qs);
    rereadKeepingRow(rows(), row);
}

} // namespace tabel
