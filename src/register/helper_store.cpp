/*
 * Keeps a saved position's helper entries in accounts_dep.person_temp and turns them into shift
 * records. addEntry and removeEntry edit the list one row at a time. saveEntries works in one
 * transaction: it holds the position row, locks each helper's timesheet cell, copies every entry
 * into accounts_dep.smena, empties the list and lets CellUpkeep refresh the cells. claim and
 * release wrap a session lock keyed by the position id.
 */
#include "register/helper_store.h"

#include "timesheet/cell_upkeep.h"

namespace tabel {
namespace {

// f_count here is the entry's money, hours times the stored rate, not the rate itself; for
// example, 7.5 hours at a rate of 120.00 lists as 900.
const QString kListSql =
    uR"(select pt.id as pt_id, pt.f_time, pt.f_time*pt.f_count as f_count,  p.* from accounts_dep.person p, accounts_dep.person_temp pt where p.id=pt.id_person and pt.id_smena =:s_id)"_qs;

// The rate goes in rounded to money places, the hours as given; type is written as 1 for every
// entry.
const QString kAddSql = uR"(insert into accounts_dep.person_temp(id_smena, id_person, f_count, f_time, type)
values (:s_id, :w_id, :rate, :hours, 1))"_qs;

// distinct: a worker listed twice for the position still yields one timesheet cell to lock and
// refresh.
const QString kHelpersSql =
    u"select distinct id_person from accounts_dep.person_temp where id_smena = :s_id order by id_person"_qs;

// Entries of workers deleted meanwhile are left out, as the list shows them.
const QString kShareLinesSql = uR"(
insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod, ok, prize,
                                id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use)
select pt.id_person, cast(:i_id as integer), 7779, round(pt.f_time * pt.f_count, 2), 1, 0, cast(:data as date),
       cast(:smena as integer), cast(:color as integer), round(pt.f_time), now(), 'no', 0, 0, 0, 0, 0, 0
  from accounts_dep.person_temp pt join accounts_dep.person p on p.id = pt.id_person
 where pt.id_smena = :s_id
 order by pt.id)"_qs;

const QString kDropSql = u"DELETE FROM accounts_dep.person_temp WHERE id_smena = :s_id"_qs;

// FOR KEY SHARE lets readers and ordinary updates through but makes a delete of the position row
// wait for this transaction; no row means the position is already gone.
const QString kLockPositionSql = u"select id from accounts_dep.smena where id = :s_id for key share"_qs;

} // namespace

const QString& HelperStore::listSql()
{
    return kListSql;
}

void HelperStore::addEntry(qint64 positionId, qint64 workerId, const Decimal& rate, const Decimal& hours)
{
    m_db.exec(kAddSql, {{u"s_id"_qs, positionId},
                        {u"w_id"_qs, workerId},
                        {u"rate"_qs, roundMoney(rate).toString()},
                        {u"hours"_qs, hours.toString()}});
}

void HelperStore::removeEntry(qint64 entryId)
{
    // Deletes by the entry's own id (pt_id in the list), so other entries of the same worker stay.
    m_db.exec(u"DELETE FROM accounts_dep.person_temp WHERE id = :id"_qs, {{u"id"_qs, entryId}});
}

void HelperStore::dropEntries(qint64 positionId)
{
    m_db.exec(kDropSql, {{u"s_id"_qs, positionId}});
}

std::optional<int> HelperStore::saveEntries(qint64 positionId, const Position& position)
{
    Transaction tx = m_db.transaction();
    // The position stays while its helpers' lines are written: a delete at
    // another workplace waits for them, or went first and nothing is paid
    // for a position that no longer exists.
    if (m_db.scalar(kLockPositionSql, {{u"s_id"_qs, positionId}}).isNull()) {
        // The position is gone: its leftover entries are dropped and committed, and nullopt tells
        // the caller nothing was written.
        dropEntries(positionId);
        tx.commit();
        return std::nullopt;
    }
    QList<CellRef> cells;
    {
        Rows q = m_db.exec(kHelpersSql, {{u"s_id"_qs, positionId}});
        while (q.next())
            cells << CellRef{q.value(0).toLongLong(), position.shift, position.date};
    }
    // No helpers listed: nothing to lock or copy, so zero lines are reported.
    if (cells.isEmpty()) {
        tx.commit();
        return 0;
    }
    // Every helper's cell goes into one CommandLocks and is taken before any share line is
    // written.
    CommandLocks locks;
    for (const CellRef& c : cells)
        locks.cell(c);
    locks.take(m_db);
    const int written = m_db.exec(kShareLinesSql, {{u"s_id"_qs, positionId},
                                                   {u"i_id"_qs, position.izdelId},
                                                   {u"data"_qs, position.date},
                                                   {u"smena"_qs, position.shift},
                                                   {u"color"_qs, position.color}})
                            .numRowsAffected();
    // Dropped after the copy and before the commit, so the emptied list and the new lines are
    // committed together.
    dropEntries(positionId);
    CellUpkeep upkeep(m_db);
    // Each helper's cell is refreshed only after his new lines exist.
    for (const CellRef& c : cells)
        upkeep.afterSave(c);
    tx.commit();
    return written;
}

bool HelperStore::claim(qint64 positionId)
{
    // kHelperLock keyed by the position id; release must be called with the same id once the list
    // is closed.
    return tryLockSession(m_db, kHelperLock, positionId);
}

void HelperStore::release(qint64 positionId)
{
    unlockSession(m_db, kHelperLock, positionId);
}

} // namespace tabel
