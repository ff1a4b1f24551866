#include "register/position_store.h"

#include "timesheet/cell_upkeep.h"

namespace tabel {
namespace {

// The worker's and the operation's rows, share-locked for the rest of the
// transaction: a delete of either at another workplace waits for this write
// and then sees the record, or has gone first and this write finds no row
// and writes nothing.
const QString kRefs = uR"(
with refs as (select 1 from accounts_dep.oper o, accounts_dep.person w
               where o.id = :o_id and w.id = :w_id for key share of o, w))"_qs;

// The duplicate check and the insert in one statement: nothing is inserted
// (and no id comes back) when the position is already entered. The
// position's lock, held by the transaction, keeps a second workplace from
// passing the same check before this insert is committed.
const QString kInsertSql = kRefs + uR"(
insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod, ok, prize,
                                id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use)
select cast(:w_id as integer), cast(:i_id as integer), cast(:o_id as integer), cast(:cena as double precision),
       cast(:kol_vo as integer), cast(:brak as integer), cast(:data as date), cast(:smena as integer),
       cast(:color as integer), cast(:time as integer), current_date, 'no', 0, 0, 0, 0, 0, 0
  from refs
 where not exists (
    select 1 from accounts_dep.smena
     where w_id = :w_id and o_id = :o_id and i_id = :i_id and data = :data and smena = :smena and color = :color)
returning id as cur_id)"_qs;

// The same for a change: the record's own id does not count as a duplicate.
const QString kUpdateSql = kRefs + uR"(
update accounts_dep.smena set w_id = :w_id, i_id = :i_id, o_id = :o_id, cena = :cena, kol_vo = :kol_vo,
       brak = :brak, data = :data, smena = :smena, color = :color, time = :time, vvod = current_date, prize = 0,
       id_doc = 0, id_doc_item = 0, f_gds_qty_use = 0, id_gds_use = 0, id_cons_use = 0
 where id = :id
   and exists (select 1 from refs)
   and not exists (
    select 1 from accounts_dep.smena d
     where d.w_id = :w_id and d.o_id = :o_id and d.i_id = :i_id and d.data = :data and d.smena = :smena
       and d.color = :color and d.id <> :id)
returning id)"_qs;

const QString kLockRecordSql =
    u"select w_id, data, smena from accounts_dep.smena where id = :id for update"_qs;

// Why a write found nothing to do: the worker or the operation is gone, or
// else the position is a duplicate.
const QString kRefsGoneSql = uR"(
select not exists (select 1 from accounts_dep.oper where id = :o_id)
    or not exists (select 1 from accounts_dep.person where id = :w_id))"_qs;

const QString kDeleteSql = u"delete from accounts_dep.smena where id = :id"_qs;

Params paramsOf(const Position& p)
{
    return {{u"w_id"_qs, p.workerId},
            {u"i_id"_qs, p.izdelId},
            {u"o_id"_qs, p.operId},
            {u"cena"_qs, roundPrice(p.cena).toString()},
            {u"kol_vo"_qs, p.kolVo},
            {u"brak"_qs, p.brak},
            {u"data"_qs, p.date},
            {u"smena"_qs, p.shift},
            {u"color"_qs, p.color},
            {u"time"_qs, p.time}};
}

int positionKeyOf(const Position& p)
{
    return positionKey(p.date, p.shift, p.workerId, p.izdelId, p.operId, p.color);
}

} // namespace

PositionStore::Result PositionStore::add(const Position& p)
{
    Transaction tx = m_db.transaction();
    CommandLocks().position(positionKeyOf(p)).cell(p.cell()).take(m_db);
    Rows q = m_db.exec(kInsertSql, paramsOf(p));
    if (!q.next())
        return {refusal(p), 0};
    const qint64 id = q.value(0).toLongLong();
    q.finish();
    CellUpkeep(m_db).afterSave(p.cell());
    tx.commit();
    return {Outcome::Done, id};
}

std::optional<CellRef> PositionStore::lockRecord(qint64 id)
{
    Rows q = m_db.exec(kLockRecordSql, {{u"id"_qs, id}});
    if (!q.next())
        return std::nullopt;
    CellRef cell{q.value(0).toLongLong(), q.value(2).toInt(), q.value(1).toDate()};
    q.finish();
    return cell;
}

PositionStore::Outcome PositionStore::refusal(const Position& p)
{
    const bool gone = m_db.scalar(kRefsGoneSql, {{u"o_id"_qs, p.operId}, {u"w_id"_qs, p.workerId}}).toBool();
    return gone ? Outcome::ReferenceGone : Outcome::Duplicate;
}

PositionStore::Result PositionStore::change(qint64 id, const Position& p)
{
    Transaction tx = m_db.transaction();
    const std::optional<CellRef> old = lockRecord(id);
    if (!old)
        return {Outcome::Gone, id};
    CommandLocks locks;
    locks.position(positionKeyOf(p)).cell(p.cell());
    const bool moved = *old != p.cell() && old->date.isValid();
    if (moved)
        locks.cell(*old);
    locks.take(m_db);
    Params params = paramsOf(p);
    params.insert(u"id"_qs, id);
    Rows q = m_db.exec(kUpdateSql, params);
    if (!q.next())
        return {refusal(p), id};
    q.finish();
    CellUpkeep upkeep(m_db);
    upkeep.afterSave(p.cell());
    if (moved)
        upkeep.afterDelete(*old);
    tx.commit();
    return {Outcome::Done, id};
}

PositionStore::Result PositionStore::remove(qint64 id)
{
    Transaction tx = m_db.transaction();
    const std::optional<CellRef> cell = lockRecord(id);
    if (!cell)
        return {Outcome::Gone, id};
    const bool dated = cell->date.isValid();
    if (dated)
        CommandLocks().cell(*cell).take(m_db);
    m_db.exec(kDeleteSql, {{u"id"_qs, id}});
    if (dated)
        CellUpkeep(m_db).afterDelete(*cell);
    tx.commit();
    return {Outcome::Done, id};
}

} // namespace tabel
