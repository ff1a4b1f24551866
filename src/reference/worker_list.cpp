/*
 * Lists workers for maintenance and for several choosing modes. open(Mode) records the mode for
 * one showing and sets it back to Maintenance on return. choose() also installs a confirm
 * callback, which a scope guard clears when the call ends. Edits go through WorkerCard over a
 * WorkerStore. chooseCurrent() is overridden so the callback can refuse a worker before the choice
 * is handed over.
 */
#include "reference/worker_list.h"

#include "reference/worker_card.h"
#include "widgets/messages.h"

#include <QScopeGuard>

namespace tabel {
namespace {

const QString kDeleteQuestion = u"Удалить работника?"_qs;
const QString kDeleteCaption = u"Удаление"_qs;
const QString kInUse = u"Работник есть в записях смен, подсобных рабочих, долевых записях или хоз. работах — удалить его нельзя."_qs;

const ListDescription& description()
{
    using Item = ListDescription::BarItem;
    // Static, so the reference ReferenceList holds stays valid for the whole run.
    static const ListDescription d{
        .objectName = u"Form5"_qs,
        .caption = u"Список рабочих"_qs,
        .columns = {
            {u"fio"_qs, u"ФИО"_qs, 330},
            {u"s_staffpos_hl"_qs, u"Должность"_qs, 250},
        },
        .size = {640, 480},
        .fixedSize = true,
        .bar = {
            {Item::Button, u"Button1"_qs, u"Добавить"_qs},
            {Item::Button, u"Button2"_qs, u"Изменить"_qs},
            {Item::Button, u"Button3"_qs, u"Удалить"_qs},
            {Item::Search},
            {Item::Button, u"Button4"_qs, u"Выход"_qs},
        },
        .addButton = u"Button1"_qs,
        .changeButton = u"Button2"_qs,
        .deleteButton = u"Button3"_qs,
        .exitButton = u"Button4"_qs,
        .searchField = u"fio"_qs,
        .match = SearchBox::Match::BeginsWith,
        .caretKeysLocked = true,
        .searchAfterChoice = ListDescription::SearchAfterChoice::Keep,
    };
    return d;
}

ListLook lookOf(WorkerList::Mode mode)
{
    using Mode = WorkerList::Mode;
    switch (mode) {
    case Mode::Maintenance:
        // Every button shows, add is the default, and Search::Show keeps any text left in the box
        // searching.
        return {.defaultButton = u"Button1"_qs};
    case Mode::ForHelper: // a helper not yet listed can be added on the spot
        return {.choosing = true, .hiddenButtons = {u"Button3"_qs}, .defaultButton = u"Button2"_qs,
                .search = ListLook::Search::ShowCleared};
    case Mode::ForPosition:
    case Mode::ForMaintenanceWork:
    case Mode::ForPainter:
        // These modes fall through to the shared look after the switch.
        break;
    }
    // Add and delete are hidden; the change button chooses and is the default.
    return {.choosing = true, .hiddenButtons = {u"Button1"_qs, u"Button3"_qs}, .defaultButton = u"Button2"_qs,
            .search = ListLook::Search::ShowCleared};
}

} // namespace

WorkerList::WorkerList(DataModule& dm, QWidget* parent)
    : ReferenceList(description(), dm.workers(), parent), m_dm(dm), m_store(dm.db())
{
    m_card = new WorkerCard(m_store, this);
}

std::optional<Choice> WorkerList::open(Mode mode)
{
    m_mode = mode;
    // The guard runs when this function leaves, including by an exception, so the mode never
    // outlives the showing.
    const auto back = qScopeGuard([this] { m_mode = Mode::Maintenance; });
    return ReferenceList::open(lookOf(mode));
}

void WorkerList::openMaintenance()
{
    // Maintenance never asks for confirmation.
    m_confirm = nullptr;
    open(Mode::Maintenance);
}

std::optional<Choice> WorkerList::choose(Mode mode, ConfirmChoice confirm)
{
    m_confirm = std::move(confirm);
    const auto forget = qScopeGuard([this] { m_confirm = nullptr; });
    return open(mode);
}

void WorkerList::add()
{
    m_card->prepareNew();
    showCard(m_card);
    // The rows are read again whatever the card returned, and the current row is not kept, unlike
    // in change().
    rows().reopen();
}

void WorkerList::change()
{
    ResultSet& workers = rows();
    if (workers.isEmpty())
        return;
    const int row = workers.rowNumber();
    // The name is trimmed for the card; the position is passed as stored so the card can match it
    // exactly.
    m_card->prepareChange(workers.value(u"id"_qs).toLongLong(), workers.value(u"fio"_qs).toString().trimmed(),
                          workers.value(u"s_staffpos_hl"_qs).toString());
    showCard(m_card);
    // Read again even after a refusal, since the worker may have been deleted elsewhere.
    rereadKeepingRow(workers, row);
}

void WorkerList::chooseCurrent()
{
    ResultSet& workers = rows();
    if (workers.isEmpty())
        return;
    const qint64 id = workers.value(u"id"_qs).toLongLong();
    const QString fio = workers.value(u"fio"_qs).toString();
    // The callback gets the untrimmed name. A refusal keeps the list open, and the handed-over
    // choice carries the trimmed name.
    if (m_confirm && !m_confirm(this, id, fio))
        return;
    handOver(Choice{id, fio.trimmed()});
}

void WorkerList::remove()
{
    ResultSet& workers = rows();
    if (workers.isEmpty())
        return;
    if (!msg::question(kDeleteQuestion, kDeleteCaption))
        return;
    const int row = workers.rowNumber();
    const qint64 id = workers.value(u"id"_qs).toLongLong();
    // Only InUse gets a message; the rows are read again at the same row number either way.
    if (m_store.remove(id) == WorkerStore::Removal::InUse)
        msg::error(kInUse, kDeleteCaption);
    rereadKeepingRow(workers, row);
}

} // namespace tabel
