/*
 * A product list window with two uses: upkeep from the menu and choosing for the price card, told
 * apart by the ListLook passed to open. Add and change both go through one ProductCard and reread
 * the list afterwards. remove asks all its questions first, then lets ProductStore delete
 * everything in one call and reports what shift records kept. Reserved ids are never handed to the
 * card, returned as a choice or deleted.
 */
#include "reference/product_list.h"

#include "reference/product_card.h"
#include "widgets/messages.h"

#include <QDate>

namespace tabel {
namespace {

const QString kAddCaption = u"Заведение нового изделия (7)"_qs;
const QString kChangeCaption = u"Изменение данных изделия (7)"_qs;
const QString kDeleteCaption = u"Удаление"_qs;
const QString kOperationsQuestion = u"По изделию есть расценки они будут удалены!!!"_qs;
const QString kShiftsQuestion =
    u"По изделию есть операции в текущем, предыдущем месяцах и ранее, они будут удалены. Удалить изделие? "_qs;
const QString kProductQuestion = u"Удалить изделие? "_qs;
const QString kProductInUse =
    u"Изделие есть в записях смен — удалить его нельзя, иначе пропадёт заработок по этим записям."_qs;
const QString kOperationsInUse =
    u"Расценки изделия, которые есть в записях смен, не удалены — иначе пропадёт заработок по этим записям."_qs;

// Built once on the first call and kept for the window's life. The search matches the start of the
// brand.
const ListDescription& description()
{
    using Item = ListDescription::BarItem;
    static const ListDescription d{
        .objectName = u"Form3"_qs,
        .caption = u"Изделия (3)"_qs,
        .columns = {
            {u"marka"_qs, u"Марка изделия"_qs, 260},
            {u"nom"_qs, u"Номенклатурная группа"_qs, 220},
            {u"massa"_qs, u"Коробки"_qs, 80, Qt::AlignLeft},
        },
        .size = {600, 440},
        .fixedSize = true,
        // The search box spans the window under the grid, the buttons below it.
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
        .searchField = u"marka"_qs,
        .match = SearchBox::Match::BeginsWith,
        .caretKeysLocked = false,
        // Maintenance shows it again with the search left in it.
        .searchAfterChoice = ListDescription::SearchAfterChoice::Hide,
    };
    return d;
}

const ListLook kMaintenance{.defaultButton = u"Button1"_qs, .search = ListLook::Search::Show};
// The chooser hides add and delete, makes Button2 the default and opens with an empty search.
const ListLook kChooser{.choosing = true, .hiddenButtons = {u"Button1"_qs, u"Button3"_qs},
                        .defaultButton = u"Button2"_qs, .search = ListLook::Search::ShowCleared};

} // namespace

ProductList::ProductList(DataModule& dm, QWidget* parent)
    : ReferenceList(description(), dm.izdel(), parent), m_store(dm)
{
    m_card = new ProductCard(dm, m_store, this);
}

void ProductList::openMaintenance()
{
    open(kMaintenance);
}

std::optional<Choice> ProductList::choose()
{
    return open(kChooser);
}

std::optional<Choice> ProductList::currentChoice()
{
    const auto id = currentId();
    if (!id || isReservedId(*id))
        return std::nullopt;
    return Choice{*id, rows().value(u"marka"_qs).toString().trimmed()};
}

void ProductList::add()
{
    ResultSet& izdel = rows();
    // The row position, not the id, is restored after reopening. The cursor therefore lands on the
    // same place in the refreshed list, which after an insert may be a neighbouring product.
    const int row = izdel.rowNumber();
    m_card->setWindowTitle(kAddCaption);
    m_card->startAdd();
    // The list is reread only when the card saved.
    if (showCard(m_card) == QDialog::Accepted)
        izdel.reopen();
    izdel.goToRow(row);
}

void ProductList::change()
{
    const auto id = currentId();
    if (!id || isReservedId(*id))
        return;
    ResultSet& izdel = rows();
    const int row = izdel.rowNumber();
    m_card->setWindowTitle(kChangeCaption);
    m_card->startChange(*id, izdel.value(u"marka"_qs).toString(), izdel.value(u"massa"_qs),
                        izdel.value(u"id_class_item"_qs).toLongLong());
    showCard(m_card);
    // Also after a refusal: the product may be gone from another workplace.
    izdel.reopen();
    izdel.goToRow(row);
}

void ProductList::remove()
{
    const auto id = currentId();
    if (!id || isReservedId(*id))
        return;
    const int shifts = m_store.shiftCount(*id, ProductStore::shiftCheckSince(QDate::currentDate()));
    const int operations = m_store.operationCount(*id);

    // Every answer first, then the deletes together: a failing statement
    // leaves the product, its operations and its shift records as they were.
    ProductStore::Removal removal;
    // For example, a product with both operations and shift records is asked about twice. Agreeing
    // to the second question also marks the product for deletion, while declining it leaves the
    // product alone. Without shift records, the product question is asked on its own. When every
    // answer is no, remove returns at once and writes nothing.
    if (operations > 0)
        removal.operations = msg::question(kOperationsQuestion, kDeleteCaption);
    if (shifts > 0) {
        if (msg::question(kShiftsQuestion, kDeleteCaption))
            removal.shifts = removal.product = true;
    } else {
        removal.product = msg::question(kProductQuestion, kDeleteCaption);
    }
    // Shift records that still use an operation or the product keep them, and Removed says what
    // stayed.
    const ProductStore::Removed done = m_store.remove(*id, removal);
    // The list is reread whatever happened, since the product may also have been changed or
    // deleted on another workplace.
    rows().reopen();
    QStringList why;
    if (done.productKept)
        why << kProductInUse;
    if (done.operationsKept > 0)
        why << kOperationsInUse;
    // Both reasons go into one message, one line each.
    if (!why.isEmpty())
        msg::error(why.join(u'\n'), kDeleteCaption);
}

} // namespace tabel
