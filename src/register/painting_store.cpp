/*
 * Holds a painter's shares of a shift's output in accounts_dep.painting_temp and turns them into
 * one priced shift record. Three result sets work together: the shift's output per worker to pick
 * shares from, the chosen painter's shares, and their totals. The last two are keyed by m_painter
 * and are closed and reopened around every write. takePainter and releasePainter bracket the work
 * with a session lock on the painter and wipe his scratch shares at both ends. save rechecks that
 * lock, prices the sums with painterPay and inserts the record in one transaction, with his
 * timesheet cell locked.
 */
#include "register/painting_store.h"

#include "data/worker_match.h"
#include "timesheet/cell_upkeep.h"
#include "timesheet/timesheet_locks.h"

#include <QScopeGuard>

namespace tabel {
namespace {

// The day's output per worker, operation type, product kind and colour,
// joined to the ERP names the one way every statement is (worker_match.h).
const QString kOutputSql = uR"(select person.s_caption p_fio, s.w_id, sum(s.cena*(s.kol_vo-s.brak))::numeric(100,2) as f_summ, sum(s."time") as t_time,
 vid_oper.vid, oper.naimen,  color, s."data", s.smena, vid_oper.id v_id
from cmn_contractor.person person, accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena s,accounts_dep.vid_oper
where s.i_id=izdel.id and s.o_id=oper.id and %WORKER% and 
oper.vid=vid_oper.id and s.smena=:i_smena and s.data=:d_date --and s."time" >0 
group by s.data, s.smena, s.w_id, vid_oper.vid, oper.naimen,  color, vid_oper.id,person.s_caption
order by p_fio, oper.naimen, color)"_qs;

// Joined to the names the way the output is, so a share always shows the
// worker it was taken from.
const QString kSharesSql = uR"(SELECT p.s_caption w_fio, pt.id_p, pt.id, vo.vid, pt.color, pt.f_time, (pt.f_count*pt.f_time)::t_money f_count
FROM accounts_dep.painting_temp pt,cmn_contractor.person p, accounts_dep.vid_oper vo
where %WORKER% and vo.id=pt.v_id and pt.id_p =:p_id)"_qs;

// Grouped by painter, so there is no row when he has no shares, which currentTotals turns into
// nothing.
const QString kTotalsSql = uR"(SELECT pt.id_p, sum(pt.f_count*pt.f_time)::t_money f_count,sum(pt.f_time)::t_money f_time
FROM accounts_dep.painting_temp pt
where pt.id_p =:p_id group by pt.id_p;)"_qs;

// f_count holds the share's hourly rate and f_time its hours; the shares and totals statements
// multiply them back into money.
const QString kInsertShareSql = uR"(insert into accounts_dep.painting_temp(id_p, id_w, v_id, f_count, f_time, color) values(:id_p, :id_w, :v_id, :f_count, :f_time, :color))"_qs;

const QString kClearSharesSql = uR"(DELETE FROM accounts_dep.painting_temp WHERE id_p=:id_p)"_qs;
// id_p keeps a share of another painter from being removed by id alone.
const QString kRemoveShareSql = uR"(DELETE FROM accounts_dep.painting_temp WHERE id=:id and id_p=:id_p)"_qs;

// The sums the record is priced from, read inside the save's transaction,
// and the painter's hold: still this session's, or taken again after a
// reconnect ended it; refused while another workplace holds him. CASE keeps
// a hold this session has from being taken twice.
const QString kSaveSumsSql = uR"(select case when exists (select 1 from pg_locks l
                                    where l.locktype = 'advisory' and l.pid = pg_backend_pid() and l.granted
                                      and l.classid::bigint = :kind and l.objid::bigint = :key and l.objsubid = 2)
            then true else pg_try_advisory_lock(:kind, :key) end as mine,
       sum(pt.f_count*pt.f_time)::t_money f_count, sum(pt.f_time)::t_money f_time
  from accounts_dep.painting_temp pt where pt.id_p = :id_p)"_qs;

const QString kInsertRecordSql = uR"(insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod,ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) values(:w_id, :marker, :marker, :cena,1,0, :data, :smena, :marker, :time, :vvod, 'no', 0, 0, 0, 0, 0, 0) returning id)"_qs;

// Null yields a default-constructed Decimal; text that does not parse throws DbError instead of
// becoming a number.
Decimal decimalOf(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (std::optional<Decimal> d = Decimal::parse(v.toString()))
        return *d;
    throw DbError(u"Не число: %1"_qs.arg(v.toString()));
}

} // namespace

QString PaintingStore::outputSql()
{
    // %WORKER% becomes the shared worker-match condition for the person alias and w_id.
    return QString(kOutputSql).replace(u"%WORKER%"_qs, workerByIdOrCode(u"person"_qs, u"w_id"_qs));
}

QString PaintingStore::sharesSql()
{
    return QString(kSharesSql).replace(u"%WORKER%"_qs, workerByIdOrCode(u"p"_qs, u"pt.id_w"_qs));
}

QString PaintingStore::totalsSql()
{
    return kTotalsSql;
}

PaintingStore::PaintingStore(Database& db)
    : m_db(db),
      m_output(std::make_unique<ResultSet>(db, u"painting"_qs, outputSql())),
      m_shares(std::make_unique<ResultSet>(db, u"painting_temp"_qs, sharesSql())),
      m_totals(std::make_unique<ResultSet>(db, u"painting_temp_sum"_qs, totalsSql()))
{
    // Keeps only painting operation types, and applies only when openOutput turns filtering on.
    m_output->setFilter([](const ResultSet& rs, const ResultSet::Row& row) {
        return isPaintingType(rs.fieldOf(row, u"v_id"_qs).toLongLong());
    });
    // p_id stays 0 until a painter is taken.
    m_shares->setParam(u"p_id"_qs, 0);
    m_totals->setParam(u"p_id"_qs, 0);
}

PaintingStore::~PaintingStore() = default;

void PaintingStore::closeLists()
{
    m_shares->close();
    m_totals->close();
}

// Both lists follow m_painter, so this must run only after m_painter is set.
void PaintingStore::openLists()
{
    m_shares->setParam(u"p_id"_qs, m_painter);
    m_totals->setParam(u"p_id"_qs, m_painter);
    m_shares->open();
    m_totals->open();
}

void PaintingStore::clearShares(qint64 painter)
{
    m_db.exec(kClearSharesSql, {{u"id_p"_qs, painter}});
}

bool PaintingStore::takePainter(qint64 painter)
{
    // Closed first, because the lists may still belong to the previous painter.
    closeLists();
    // Taking the painter already held skips the lock: with painter 5 held, takePainter(5) keeps
    // the lock and just empties his shares.
    if (painter != m_painter) {
        // Refused: the current painter, if any, gets his lists back and stays held.
        if (!tryLockSession(m_db, kPainterLock, painter)) {
            if (m_painter != 0)
                openLists();
            return false;
        }
        // The new lock is taken before the old painter is let go, so a refusal never leaves the
        // store without its painter.
        releasePainter();
        m_painter = painter;
    }
    // Shares left by a workplace that ended without closing the dialog.
    clearShares(m_painter);
    openLists();
    return true;
}

void PaintingStore::releasePainter()
{
    closeLists();
    // m_painter is reset before the clean-up, so a throw from clearShares still leaves no painter
    // held.
    const qint64 painter = m_painter;
    if (painter == 0)
        return;
    m_painter = 0;
    // The lock goes even when the clean-up fails: on a lost connection it
    // has gone with the session anyway.
    const auto unlock = qScopeGuard([&] {
        try {
            unlockSession(m_db, kPainterLock, painter);
        } catch (const DbError&) {
        }
    });
    clearShares(painter);
}

void PaintingStore::openOutput(int shift, const QDate& date, ShareMode mode)
{
    m_output->close();
    m_output->setParam(u"i_smena"_qs, shift);
    m_output->setParam(u"d_date"_qs, date);
    // Painting mode filters the output to painting types; brigade mode shows all of the shift's
    // output.
    m_output->setFiltered(mode == ShareMode::Painting);
    m_output->open();
}

std::optional<ShareSource> PaintingStore::currentSource() const
{
    // Nothing when the output is closed or empty.
    if (!m_output->isOpen() || m_output->isEmpty())
        return std::nullopt;
    ShareSource s;
    s.worker = m_output->value(u"w_id"_qs).toLongLong();
    s.operationType = m_output->value(u"v_id"_qs).toLongLong();
    s.colour = m_output->value(u"color"_qs).toInt();
    s.money = decimalOf(m_output->value(u"f_summ"_qs));
    s.hours = decimalOf(m_output->value(u"t_time"_qs));
    return s;
}

PaintingStore::AddOutcome PaintingStore::addShare(const ShareSource& source)
{
    // With no rate, nothing is written and the lists are left untouched.
    const std::optional<Decimal> rate = shareRate(source.money, source.hours);
    if (!rate)
        return AddOutcome::NoHours;
    closeLists();
    AddOutcome outcome = AddOutcome::Added;
    // Only a DbError is caught, so the lists are reopened after a failed insert too.
    try {
        m_db.exec(kInsertShareSql, {{u"id_p"_qs, m_painter},
                                    {u"id_w"_qs, source.worker},
                                    {u"v_id"_qs, source.operationType},
                                    {u"f_count"_qs, rate->toString(kMoneyPlaces)},
                                    {u"f_time"_qs, source.hours.toString()},
                                    {u"color"_qs, source.colour}});
    } catch (const DbError&) {
        outcome = AddOutcome::Failed;
    }
    openLists();
    return outcome;
}

void PaintingStore::removeShare(qint64 shareId)
{
    closeLists();
    // id_p limits the delete to the painter held.
    m_db.exec(kRemoveShareSql, {{u"id"_qs, shareId}, {u"id_p"_qs, m_painter}});
    openLists();
}

std::optional<ShareTotals> PaintingStore::currentTotals() const
{
    // Nothing when the painter has no shares or no painter is held.
    if (!m_totals->isOpen() || m_totals->isEmpty())
        return std::nullopt;
    return ShareTotals{decimalOf(m_totals->value(u"f_count"_qs)), decimalOf(m_totals->value(u"f_time"_qs))};
}

std::optional<PaintingStore::Saved> PaintingStore::save(const SaveInput& input)
{
    // No painter held: nothing to save.
    if (m_painter == 0)
        return std::nullopt;
    const CellRef cell{m_painter, input.shift, input.date};
    Transaction t(m_db);
    // The painter's timesheet cell is locked inside the transaction before the sums are read.
    CommandLocks().cell(cell).take(m_db);
    // kind and key name the same advisory lock takePainter took, and the lock check and the sums
    // come from one statement.
    Rows sums = m_db.exec(kSaveSumsSql, {{u"kind"_qs, int(kPainterLock)}, {u"key"_qs, int(m_painter)},
                                         {u"id_p"_qs, m_painter}});
    if (!sums.next())
        return std::nullopt;
    // The hold could be neither kept nor taken: another workplace has the painter, so saving
    // throws instead of pricing his shares.
    if (!sums.value(0).toBool())
        throw DbError(kPainterBusyText);
    // Without GROUP BY the sums come back as one row of nulls when he has no shares; that means
    // nothing to save.
    if (sums.value(2).isNull())
        return std::nullopt;
    const std::optional<PainterPay> pay =
        painterPay(decimalOf(sums.value(1)), decimalOf(sums.value(2)), input.hours, input.mode);
    sums.finish();
    if (!pay)
        return std::nullopt;
    // One marker value fills the record's product, operation and colour columns.
    const int marker = shareMarker(input.mode);
    Rows inserted = m_db.exec(kInsertRecordSql, {{u"w_id"_qs, m_painter},
                                                 {u"marker"_qs, marker},
                                                 {u"cena"_qs, pay->total.toString(kMoneyPlaces)},
                                                 {u"data"_qs, input.date},
                                                 {u"smena"_qs, input.shift},
                                                 {u"time"_qs, input.hours},
                                                 {u"vvod"_qs, QDate::currentDate()}});
    // RETURNING gives the new id; no row is treated as a failed save.
    if (!inserted.next())
        throw DbError(u"Запись не сохранена."_qs);
    const qint64 id = inserted.value(0).toLongLong();
    inserted.finish();
    // The shares are cleared before the commit, so they go together with the new record.
    clearShares(m_painter);
    CellUpkeep(m_db).afterSave(cell);
    t.commit();
    // The lists close after the commit, but the painter stays held until releasePainter.
    closeLists();
    return Saved{id, pay->total};
}

} // namespace tabel
