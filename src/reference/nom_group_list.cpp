/*
 * The nomenclature group list, built on ReferenceList. description fixes its columns, bar buttons
 * and search. Two ListLook values open it either for maintenance, or as a chooser that hides
 * Button1 and Button2, hides the "Не используется" column and shows only groups in use. add,
 * change and remove go through NomGroupCard and NomGroupStore and then read the rows again,
 * returning to the same row number. Groups for which isReservedGroup is true can be neither
 * changed, removed nor chosen.
 */
#include "reference/nom_group_list.h"

#include "reference/nom_group_card.h"
#include "widgets/messages.h"

namespace tabel {
namespace {

const QString kDeleteCaption = u"Удаление"_qs;
const QString kHasProducts = u"В номенклатурной группе есть изделия."_qs;
const QString kHasOperations = u"В номенклатурной группе есть операции."_qs;
const QString kDeleteQuestion = u"Удалить позицию из списка?"_qs;

// The description is built once, on first call, and the same object is returned every time.
const ListDescription& description()
{
    using Item = ListDescription::BarItem;
    static const ListDescription d{
        .objectName = u"Form26"_qs,
        .caption = u"Номенклатура (26)"_qs,
        .columns = {
            {u"s_caption"_qs, u"Наименование"_qs, 340},
            {u"s_excl"_qs, u"Не используется"_qs, 110, Qt::AlignHCenter},
        },
        .size = {500, 420},
        .fixedSize = true,
        .bar = {
            {Item::Button, u"Button2"_qs, u"Добавить"_qs},
            {Item::Button, u"Button3"_qs, u"Изменить"_qs},
            {Item::Button, u"Button1"_qs, u"Удалить"_qs},
            {Item::Search},
            {Item::Button, u"Button4"_qs, u"Выход"_qs},
        },
        .addButton = u"Button2"_qs,
        .changeButton = u"Button3"_qs,
        .deleteButton = u"Button1"_qs,
        .exitButton = u"Button4"_qs,
        .searchField = u"s_caption"_qs,
        .match = SearchBox::Match::BeginsWith,
        .caretKeysLocked = true,
        .searchAfterChoice = ListDescription::SearchAfterChoice::Clear,
    };
    return d;
}

// A row counts as in use when its b_excluded value converts to 0.
bool inUse(const ResultSet& rs, const ResultSet::Row& row)
{
    return rs.fieldOf(row, u"b_excluded"_qs).toInt() == 0;
}

// Maintenance has no default button.
const ListLook kMaintenance{.search = ListLook::Search::Show};
// Column 1 is s_excl, and Button3 (Изменить) becomes the default button.
const ListLook kChooser{.choosing = true, .hiddenButtons = {u"Button1"_qs, u"Button2"_qs},
                        .defaultButton = u"Button3"_qs, .search = ListLook::Search::ShowCleared,
                        .hiddenColumns = {1}, .filter = &inUse};

} // namespace

// This constructor builds the "Groups" result set from the store's list SQL and passes it to the
// private constructor.
NomGroupList::NomGroupList(DataModule& dm, QWidget* parent)
    : NomGroupList(dm, new ResultSet(dm.db(), u"Groups"_qs, NomGroupStore::listSql()), parent)
{
}

NomGroupList::NomGroupList(DataModule& dm, ResultSet* groups, QWidget* parent)
    : ReferenceList(description(), *groups, parent), m_store(dm.db())
{
    // The list becomes the result set's parent and so owns it.
    groups->setParent(this);
    m_card = new NomGroupCard(m_store, this);
}

void NomGroupList::openMaintenance()
{
    open(kMaintenance);
}

std::optional<Choice> NomGroupList::choose()
{
    return open(kChooser);
}

std::optional<Choice> NomGroupList::currentChoice()
{
    const auto id = currentId();
    if (!id || isReservedGroup(*id))
        return std::nullopt;
    return Choice{*id, rows().value(u"s_caption"_qs).toString()};
}

void NomGroupList::add()
{
    ResultSet& groups = rows();
    // The row number is kept so the cursor goes back to it, whether the card is accepted or not.
    const int row = groups.rowNumber();
    m_card->startAdd();
    if (showCard(m_card) == QDialog::Accepted)
        groups.reopen();
    groups.goToRow(row);
}

void NomGroupList::change()
{
    const auto id = currentId();
    if (!id || isReservedGroup(*id))
        return;
    ResultSet& groups = rows();
    const int row = groups.rowNumber();
    // The card gets the row's stored flag as a bool: any nonzero b_excluded means excluded.
    m_card->startChange(*id, groups.value(u"s_caption"_qs).toString(), groups.value(u"b_excluded"_qs).toInt() != 0);
    showCard(m_card);
    // Also after a refusal: the group may be gone from another workplace.
    groups.reopen();
    groups.goToRow(row);
}

void NomGroupList::remove()
{
    const auto id = currentId();
    if (!id || isReservedGroup(*id))
        return;
    // The dependents are checked first so the operator is told before being asked to confirm.
    // Products are reported ahead of operations.
    const NomGroupStore::Dependents d = m_store.dependents(*id);
    if (d.products > 0) {
        msg::error(kHasProducts, kDeleteCaption);
        return;
    }
    if (d.maintenance > 0 || d.shifts > 0) {
        msg::error(kHasOperations, kDeleteCaption);
        return;
    }
    if (msg::question(kDeleteQuestion, kDeleteCaption)) {
        // Counted again under the group's lock: another workplace may have
        // filed a product into it since.
        switch (m_store.remove(*id)) {
        case NomGroupStore::Removal::HasProducts:
            msg::error(kHasProducts, kDeleteCaption);
            break;
        case NomGroupStore::Removal::HasOperations:
            msg::error(kHasOperations, kDeleteCaption);
            break;
        // Other outcomes show no message.
        default:
            break;
        }
    }
    // The rows are read again in every case, also after "No" or a refusal, so the list reflects
    // other workplaces' changes.
    rereadKeepingRow(rows(), rows().rowNumber());
}

} // namespace tabel
