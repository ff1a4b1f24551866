/*
 * Runs the "Цены" list of operations on ReferenceList, described by a static table of columns and
 * bar items, in two looks. The maintenance look has add, change, delete and the Excel export. The
 * chooser look hides add and delete. Adding and changing go through PriceCard and norms through
 * NormEditor, and each write re-reads the oper rows, keeping the cursor's row. choose stores the
 * shift factors, opens the chooser look and returns the PriceChoice that chooseCurrent built from
 * the current row, or nothing.
 */
#include "reference/price_list.h"

#include "reference/norm_editor.h"
#include "reference/price_card.h"
#include "reference/vid_oper_list.h"
#include "spreadsheet/excel_export.h"
#include "widgets/guard.h"
#include "widgets/messages.h"
#include "widgets/wait_cursor.h"

#include <QCheckBox>
#include <QPushButton>

namespace tabel {
namespace {

const QString kInUse = u"Операция есть в записях смен — удалить её нельзя, иначе пропадёт заработок по этим записям."_qs;

// Built once, on first use, and kept for the rest of the run.
const ListDescription& description()
{
    using Item = ListDescription::BarItem;
    const auto right = Qt::AlignRight;
    static const ListDescription d{
        .objectName = u"Form4"_qs,
        .caption = u"Цены (4)"_qs,
        .columns = {
            {u"marka"_qs, u"Марка"_qs, 170},
            {u"s_caption"_qs, u"Ном. гр. "_qs, 130, Qt::AlignLeft, false, -1, -1, true},
            {u"vid"_qs, u"Опреция"_qs, 150},
            // Two decimals, or as many as the most precise price needs.
            {u"cena"_qs, u"Цена (min)"_qs, 80, right, false, 2, kPricePlaces},
            {u"nmn"_qs, u"Вид"_qs, 130},
            {u"norma"_qs, u"Нормы (шт.)"_qs, 80, right},
            {u"id"_qs, u"id"_qs, -1, Qt::AlignLeft, true},
            {u"i_id"_qs, u"i_id"_qs, -1, Qt::AlignLeft, true},
            {u"oper_vid"_qs, u"oper_vid"_qs, -1, Qt::AlignLeft, true},
        },
        .gridMinimum = {770, 420},
        .fixedSize = true,
        .bar = {
            {Item::Button, u"Button1"_qs, u"Добавить"_qs},
            {Item::Button, u"Button2"_qs, u"Изменить"_qs},
            {Item::Button, u"Button3"_qs, u"Удалить"_qs},
            {Item::Button, u"Button5"_qs, u"Excel"_qs},
            {Item::CheckBox, u"CheckBox1"_qs, u"Цены"_qs},
            {Item::Search},
            {Item::Button, u"Button4"_qs, u"Выход"_qs},
        },
        .addButton = u"Button1"_qs,
        .changeButton = u"Button2"_qs,
        .deleteButton = u"Button3"_qs,
        .exitButton = u"Button4"_qs,
        .searchField = u"marka"_qs,
        .match = SearchBox::Match::Contains,
        .caretKeysLocked = true,
        .searchAfterChoice = ListDescription::SearchAfterChoice::Clear,
    };
    return d;
}

const ListLook kMaintenance{.defaultButton = u"Button1"_qs, .search = ListLook::Search::Show};
// The chooser hides "Добавить" and "Удалить", makes "Изменить" the default button and shows the
// search cleared.
const ListLook kChooser{.choosing = true, .hiddenButtons = {u"Button1"_qs, u"Button3"_qs},
                        .defaultButton = u"Button2"_qs, .search = ListLook::Search::ShowCleared};

} // namespace

PriceList::PriceList(DataModule& dm, ExcelExport& excel, QWidget* parent)
    : ReferenceList(description(), dm.oper(), parent), m_dm(dm), m_excel(excel), m_store(dm)
{
    m_card = new PriceCard(dm, this);
    // The type chooser belongs to the card: closing it brings the card back.
    m_types = new VidOperList(dm, m_card);
    // Only the type chooser is installed here. chooseProduct is left to whoever holds the card.
    m_card->chooseOperationType = [this] { return m_types->choose(); };
    m_norms = new NormEditor(dm, this);
    m_prices = checkBox(u"CheckBox1"_qs);
    connect(button(u"Button5"_qs), &QPushButton::clicked, this, guarded(u"Не удалось выгрузить цены в Excel"_qs, [this] { exportToExcel(); }));
}

void PriceList::openMaintenance()
{
    open(kMaintenance);
}

std::optional<PriceChoice> PriceList::choose(bool dayOff, int shift, std::optional<qint64> placeOn)
{
    m_dayOff = dayOff;
    m_shift = shift;
    m_picked.reset();
    // When placeOn is given, the callback places the list on that operation as it opens.
    const bool chosen = open(kChooser, [&] {
        if (placeOn)
            rows().locate(u"id"_qs, *placeOn);
    }).has_value();
    // std::exchange empties m_picked, so no stale choice carries into the next call.
    return chosen ? std::exchange(m_picked, std::nullopt) : std::nullopt;
}

void PriceList::chooseCurrent()
{
    const std::optional<qint64> id = currentId();
    // Nothing happens without a current row or on the reserved operation.
    if (!id || isReservedId(*id))
        return;
    m_picked = m_store.choiceFromRow(rows(), m_dayOff, m_shift);
    // The list hands over only when the store built a choice.
    if (m_picked)
        handOver(Choice{m_picked->operId, m_picked->operationText});
}

void PriceList::add()
{
    ResultSet& oper = rows();
    // The row number is taken before the card opens, so the list can return to it after the
    // re-read.
    const int row = oper.rowNumber();
    m_card->startAdd();
    // A cancelled card changes nothing and re-reads nothing.
    if (showCard(m_card) != QDialog::Accepted)
        return;
    rereadKeepingRow(oper, row);
    // A new operation is listed only once it has a norm: the operator enters
    // the first one right away, and then finds it in the list.
    if (const std::optional<qint64> id = m_card->operationNeedingNorm()) {
        editNorms(*id);
        // Located only after the norm editor has closed, once its save has re-opened the list with
        // the new norm.
        oper.locate(u"id"_qs, *id);
    }
}

void PriceList::change()
{
    const std::optional<qint64> id = currentId();
    if (!id || isReservedId(*id))
        return;
    ResultSet& oper = rows();
    // As in add, the row is remembered before the card opens, for the re-read below.
    const int row = oper.rowNumber();
    m_card->startChange(*id, oper.value(u"marka"_qs).toString(), oper.value(u"vid"_qs).toString(),
                        oper.value(u"naimen"_qs).toInt(), oper.value(u"i_id"_qs).toLongLong(),
                        oper.value(u"oper_vid"_qs).toLongLong());
    showCard(m_card);
    // Also after a refusal: the operation may be gone from another workplace.
    rereadKeepingRow(oper, row);
}

void PriceList::remove()
{
    const std::optional<qint64> id = currentId();
    if (!id || isReservedId(*id))
        return;
    // Nothing happens unless the operator confirms.
    if (!msg::question(u"Удалить операцию?"_qs, u"Удаление"_qs))
        return;
    ResultSet& oper = rows();
    const int row = oper.rowNumber();
    // Missing and Removed are not reported; only InUse gets a message.
    if (m_store.remove(*id) == PriceStore::Removal::InUse)
        msg::error(kInUse, u"Удаление"_qs);
    rereadKeepingRow(oper, row);
}

void PriceList::doubleClicked()
{
    // With "Цены" ticked in maintenance, a double click opens the norm editor. Otherwise the base
    // class changes the row or chooses it.
    if (!choosing() && m_prices->isChecked()) {
        if (const std::optional<qint64> id = currentId())
            editNorms(*id);
        return;
    }
    changeOrChoose();
}

void PriceList::editNorms(qint64 operId)
{
    m_norms->load(operId);
    showCard(m_norms);
}

void PriceList::exportToExcel()
{
    const WaitCursor wait;
    // The wait cursor stays up for the whole export.
    m_excel.run([this](WorkbookExport& book) { m_store.exportPrices(book); });
}

} // namespace tabel
