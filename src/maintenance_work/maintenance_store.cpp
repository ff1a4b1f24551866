#include "maintenance_work/maintenance_store.h"

#include "core/hours_limits.h"
#include "timesheet/cell_upkeep.h"
#include "timesheet/change_history.h"

#include <algorithm>

namespace tabel {
namespace {

const QString kRegisterSql = uR"(select distinct vo.vid, p.fio, i.s_caption, (f.cnt*f.price) as summ,  f.*, case when f.i_holiday=0 then '' else '+' end as s_holiday, case when f.i_night=0 then '' else '+' end as s_night from accounts_dep.fatigue f, cmn_classifier.item i, accounts_dep.person p,accounts_dep.vid_oper vo, accounts_dep.oper o 
 where f.id_nom =i.id and p.id=f.id_p and vo.id = f.id_o and o.i_id >=7777 and o.vid >=7777 and f.d_date = :d_date order by p.fio, f.id)"_qs;

const QString kKindListSql = uR"(select vo.id, vo.vid, n.price, (n.price*:cnt) as summ from accounts_dep.vid_oper vo,accounts_dep.norm n, accounts_dep.oper o 
 where n.o_id =o.id and o.vid=vo.id and (vo.id = 7777 or vo.id = 7778))"_qs;

// The worker's and the group's rows, share-locked for the rest of the
// transaction: a delete of either at another workplace waits for this write
// and then sees the record, or has gone first and this write finds no row
// and writes nothing.
const QString kRefs = uR"(
with refs as (select 1 from accounts_dep.person w, cmn_classifier.item g
               where w.id = :worker and g.id = :grp and g.id_level = 2 for key share of w, g))"_qs;

const QString kInsert = kRefs + uR"(
insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price, i_holiday, i_night)
select cast(:grp as numeric), cast(:kind as numeric), cast(:worker as numeric), cast(:date as date),
       cast(:month as integer), cast(:year as integer), cast(:shift as integer), cast(:cnt as integer),
       cast(:price as numeric), cast(:holiday as integer), cast(:night as integer)
  from refs
returning id)"_qs;

// The record itself is locked before: no row back means the worker or the
// group is gone.
const QString kUpdate = kRefs + uR"(
update accounts_dep.fatigue set id_nom = :grp, id_o = :kind, id_p = :worker, cnt = :cnt,
 price = :price, i_holiday = :holiday, i_night = :night where id = :id and exists (select 1 from refs)
returning id)"_qs;

const QString kLockRecord = uR"(select id_p, id_o, i_night, id_nom, d_date from accounts_dep.fatigue where id = :id for update)"_qs;

const QString kDelete = uR"(delete from accounts_dep.fatigue where id = :id)"_qs;

// Each record's price comes from its worker's shift records of the month,
// looked up through the index on (w_id, data): one pass over the month's
// average-piecework records, each reading only its own worker's records.
// The record's worker number is a numeric column; compared as it is, the
// shift records' integer column would be cast row by row and the index
// left unused.
// The expression, its double arithmetic and its rounding to 2 places are
// the office's own, so the prices come out as they always did.
const QString kRecalculation = uR"(update accounts_dep.fatigue f set price = coalesce((
    select case when coalesce(sum(s.time), 0)::numeric(10,2) = 0 then 0
                else coalesce(sum((s.kol_vo - s.brak) * ((s.cena + s.cena * f.i_night * 0.2)
                                  * (case when f.i_holiday = 0 then 1 else 2 end))) / sum(s.time), 0)::numeric(10,2) end
      from accounts_dep.smena s, accounts_dep.person p
     where s.data < :upper and s.data >= :lower and s.w_id = f.id_p::bigint and p.id = s.w_id
     group by p.id), 0)
 where i_mnth = :month and i_year = :year and id_o = 7778)"_qs;

Params entryParams(const MaintenanceEntry& e)
{
    return {{u"grp"_qs, e.group},
            {u"kind"_qs, e.kind},
            {u"worker"_qs, e.worker},
            {u"cnt"_qs, e.hours},
            // numeric column: the exact digits travel as text
            {u"price"_qs, e.price.toString()},
            {u"holiday"_qs, e.dayOff ? 1 : 0},
            {u"night"_qs, e.night ? 1 : 0}};
}

void checkEntry(const MaintenanceEntry& e)
{
    if (e.worker == 0 || e.group == 0 || !e.date.isValid())
        throw DbError(u"Все поля должны быть заполнены!"_qs);
    if (const std::optional<QString> wrong = hoursOutOfRange(e.hours, u"ч."_qs, kMinMaintenanceHours))
        throw DbError(*wrong);
}

} // namespace

QString MaintenanceStore::registerSql()
{
    return kRegisterSql;
}

QString MaintenanceStore::kindListSql()
{
    return kKindListSql;
}

QString MaintenanceStore::recalculationSql()
{
    return kRecalculation;
}

QList<MaintenanceKind> MaintenanceStore::kinds()
{
    QList<MaintenanceKind> out;
    Rows q = m_db.exec(kKindListSql, {{u"cnt"_qs, 0}});
    while (q.next()) {
        const int id = q.value(0).toInt();
        if (std::any_of(out.begin(), out.end(), [id](const MaintenanceKind& k) { return k.id == id; }))
            continue;
        const QVariant price = q.value(2);
        out << MaintenanceKind{id, q.value(1).toString().trimmed(),
                               price.isNull() ? Decimal() : Decimal::fromDouble(price.toDouble())};
    }
    return out;
}

qint64 MaintenanceStore::add(const MaintenanceEntry& entry)
{
    checkEntry(entry);
    Transaction tx = m_db.transaction();
    CommandLocks().cell(entry.cell()).take(m_db);
    Params p = entryParams(entry);
    p.insert(u"date"_qs, entry.date);
    p.insert(u"month"_qs, entry.date.month());
    p.insert(u"year"_qs, entry.date.year());
    p.insert(u"shift"_qs, entry.shift);
    Rows q = m_db.exec(kInsert, p);
    if (!q.next())
        throw DbError(kReferenceGoneText);
    const qint64 id = q.value(0).toLongLong();
    q.finish();
    CellUpkeep(m_db).afterSave(entry.cell());
    tx.commit();
    return id;
}

std::optional<MaintenanceCellRef> MaintenanceStore::lockRecord(qint64 id)
{
    Rows q = m_db.exec(kLockRecord, {{u"id"_qs, id}});
    if (!q.next())
        return std::nullopt;
    return MaintenanceCellRef{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toLongLong(),
                              q.value(4).toDate()};
}

void MaintenanceStore::change(qint64 id, const MaintenanceEntry& entry)
{
    checkEntry(entry);
    Transaction tx = m_db.transaction();
    const std::optional<MaintenanceCellRef> old = lockRecord(id);
    if (!old)
        throw RecordGone();
    // The record keeps its date whatever the card was opened on.
    MaintenanceEntry e = entry;
    e.date = old->date;
    const MaintenanceCellRef now = e.cell();
    CommandLocks locks;
    locks.cell(now);
    if (*old != now)
        locks.cell(*old);
    locks.take(m_db);
    Params p = entryParams(e);
    p.insert(u"id"_qs, id);
    Rows q = m_db.exec(kUpdate, p);
    if (!q.next())
        throw DbError(kReferenceGoneText);
    q.finish();
    CellUpkeep upkeep(m_db);
    upkeep.afterSave(now);
    if (*old != now)
        upkeep.afterDelete(*old);
    tx.commit();
}

void MaintenanceStore::remove(qint64 id)
{
    Transaction tx = m_db.transaction();
    const std::optional<MaintenanceCellRef> old = lockRecord(id);
    if (!old)
        throw RecordGone();
    CommandLocks().cell(*old).take(m_db);
    m_db.exec(kDelete, {{u"id"_qs, id}});
    CellUpkeep(m_db).afterDelete(*old);
    tx.commit();
}

int MaintenanceStore::recalculateAveragePiecework(int year, int month)
{
    const QDate lower(year, month, 1);
    Transaction tx = m_db.transaction();
    // One line in the history for the whole month rather than one per
    // record; a closed month is refused even when no price would change.
    m_db.scalar(u"select set_config('tabel.batch', 'on', true), accounts_dep.assert_months_open(array[cast(:key as integer)])"_qs,
                {{u"key"_qs, monthKey(year, month)}});
    const int rows = m_db.exec(kRecalculation, {{u"lower"_qs, lower},
                                                {u"upper"_qs, lower.addMonths(1)},
                                                {u"month"_qs, month},
                                                {u"year"_qs, year}})
                         .numRowsAffected();
    recordCommand(m_db, {u"fatigue"_qs, u"recalculate"_qs, year, month, rows});
    tx.commit();
    return rows;
}

} // namespace tabel
