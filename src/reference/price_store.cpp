#include "core/reserved.h"
#include "reference/price_store.h"

#include "reports/summary_sheets.h"
#include "spreadsheet/sheet_writer.h"
#include "spreadsheet/workbook_export.h"
#include "timesheet/timesheet_locks.h"


namespace tabel {
namespace {


const QString kDuplicateOnAddSql =
    uR"(select count(ID) as cnt from accounts_dep.OPER where vid=:vid and naimen=:naimen and i_id=:i_id)"_qs;
const QString kDuplicateOnChangeSql =
    uR"(select count(*) as cnt from accounts_dep.OPER where vid=:vid and naimen=:naimen and i_id=:i_id and id<>:id)"_qs;
// A saved operation without norms is not in the list; finding it lets the
// operator give it its first norm instead of being refused for good.
const QString kUnpricedSql =
    uR"(select o.id from accounts_dep.oper o where o.vid=:vid and o.naimen=:naimen and o.i_id=:i_id and not exists (select 1 from accounts_dep.norm n where n.o_id=o.id) order by o.id limit 1)"_qs;
const QString kInsertSql =
    uR"(insert into accounts_dep.oper(vid, naimen, i_id, cena_new)values (:vid, :naimen, :i_id, 0) returning id)"_qs;
const QString kUpdateSql =
    uR"(update accounts_dep.oper set vid=:vid, naimen=:naimen,  i_id=:i_id where id=:id)"_qs;
const QString kLockSql = uR"(select id from accounts_dep.oper where id=:id for update)"_qs;
const QString kDeleteSql = uR"(with used as (
    select exists (select 1 from accounts_dep.smena where o_id = :id) as in_use
), norms as (
    delete from accounts_dep.norm where o_id = :id and not (select in_use from used)
), gone as (
    delete from accounts_dep.oper where id = :id and not (select in_use from used) returning id
)
select (select in_use from used) as in_use, (select count(*) from gone) as deleted)"_qs;
const QString kMarkaSql = uR"(select marka from accounts_dep.izdel where id=:id)"_qs;

// Every operation, with or without norms, priced by cena_new.

Params fieldParams(const OperationFields& f)
{
    return {{u"vid"_qs, f.vidId}, {u"naimen"_qs, f.naimen}, {u"i_id"_qs, f.izdelId}};
}

// The column names come from this table only, never from typed text.
QString columnOf(NormStore::Field field)
{
    switch (field) {
    case NormStore::Field::Norma:
        return u"norma"_qs;
    case NormStore::Field::Price:
        return u"price"_qs;
    case NormStore::Field::Prize:
        return u"prize"_qs;
    }
    return u"norma"_qs;
}

} // namespace

QString productKindText(int naimen)
{
    return naimen == 0 ? u"Готовая продукция"_qs : u"Заготовки"_qs;
}

namespace {

// The identity's lock, held to the end of the transaction, keeps a second
// workplace from passing the same duplicate check before this write is
// committed.
void lockIdentity(Database& db, const OperationFields& f)
{
    CommandLocks().operation(operationKey(f.vidId, f.naimen, f.izdelId)).take(db);
}

} // namespace

PriceStore::Result PriceStore::add(const OperationFields& f)
{
    const Params p = fieldParams(f);
    Database& db = m_dm.db();
    Transaction tx(db);
    lockIdentity(db, f);
    if (m_dm.count(kDuplicateOnAddSql, p) > 0) {
        const QVariant unpriced = db.scalar(kUnpricedSql, p);
        if (!unpriced.isNull())
            return {Outcome::Unpriced, unpriced.toLongLong()};
        return {Outcome::Duplicate};
    }
    const qint64 id = db.scalar(kInsertSql, p).toLongLong();
    tx.commit();
    return {Outcome::Saved, id};
}

PriceStore::Result PriceStore::change(qint64 id, const OperationFields& f)
{
    if (isReservedId(id))
        return {Outcome::Reserved, id};
    Params p = fieldParams(f);
    p.insert(u"id"_qs, id);
    Database& db = m_dm.db();
    Transaction tx(db);
    lockIdentity(db, f);
    if (m_dm.count(kDuplicateOnChangeSql, p) > 0)
        return {Outcome::Duplicate, id};
    const Rows q = db.exec(kUpdateSql, p);
    const bool saved = q.numRowsAffected() > 0;
    tx.commit();
    return {saved ? Outcome::Saved : Outcome::Gone, id};
}

PriceStore::Removal PriceStore::remove(qint64 id)
{
    if (isReservedId(id))
        return Removal::Reserved;
    Database& db = m_dm.db();
    Transaction tx(db);
    if (db.exec(kLockSql, {{u"id"_qs, id}}).size() <= 0)
        return Removal::Missing;
    Rows q = db.exec(kDeleteSql, {{u"id"_qs, id}});
    if (!q.next())
        return Removal::Missing;
    const bool inUse = q.value(0).toBool();
    const bool deleted = q.value(1).toLongLong() > 0;
    q.finish();
    tx.commit();
    if (deleted)
        return Removal::Removed;
    return inUse ? Removal::InUse : Removal::Missing;
}

std::optional<PriceChoice> PriceStore::choiceFromRow(const ResultSet& list, bool dayOff, int shift)
{
    if (list.isEmpty())
        return std::nullopt;
    PriceChoice c;
    c.operId = list.value(u"id"_qs).toLongLong();
    if (isReservedId(c.operId))
        return std::nullopt;
    c.izdelId = list.value(u"i_id"_qs).toLongLong();
    c.vidId = list.value(u"oper_vid"_qs).toLongLong();
    c.naimen = list.value(u"naimen"_qs).toInt();
    // The lowest norm price arrives as exact decimal text.
    c.normPrice = Decimal::parse(list.value(u"cena"_qs).toString()).value_or(Decimal{});
    c.cena = shiftPiecePrice(c.normPrice, dayOff, shift);
    c.marka = m_dm.db().scalar(kMarkaSql, {{u"id"_qs, c.izdelId}}).toString().trimmed();
    c.vid = list.value(u"vid"_qs).toString().trimmed();
    c.operationText = c.marka + u"; "_qs + c.vid + u"; "_qs + productKindText(c.naimen);
    return c;
}

void PriceStore::exportPrices(WorkbookExport& book)
{
    const report::ReportData rows = report::loadPriceSheet(m_dm.db());
    book.open(QString(), u"Цены"_qs);
    report::writePriceSheet(rows, sheetWriter(book));
}

QList<Norm> NormStore::norms(qint64 operId)
{
    auto q = m_db.exec(u"select id, norma, price, prize from accounts_dep.norm where o_id=:o_id order by norma, id"_qs,
                            {{u"o_id"_qs, operId}});
    QList<Norm> list;
    while (q.next())
        list << Norm{q.value(0).toLongLong(), q.value(1), q.value(2), q.value(3)};
    return list;
}

std::optional<qint64> NormStore::insert(qint64 operId, Field field, const QVariant& value)
{
    // The operation's row is share-locked by the insert itself: a delete
    // of the operation on another workplace either waits for this norm and
    // then refuses or takes it along, or has gone first and nothing is
    // inserted.
    const QString sql =
        u"insert into accounts_dep.norm (o_id, %1) select o.id, :value from accounts_dep.oper o where o.id=:o_id for share returning id"_qs
            .arg(columnOf(field));
    const QVariant id = m_db.scalar(sql, {{u"o_id"_qs, operId}, {u"value"_qs, value}});
    if (id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

bool NormStore::update(qint64 normId, Field field, const QVariant& value)
{
    const QString sql = u"update accounts_dep.norm set %1=:value where id=:id"_qs.arg(columnOf(field));
    return m_db.exec(sql, {{u"id"_qs, normId}, {u"value"_qs, value}}).numRowsAffected() > 0;
}

std::optional<QVariant> NormStore::parseValue(Field field, const QString& text)
{
    if (field == Field::Price) {
        const std::optional<Decimal> d = Decimal::parse(text);
        static const Decimal kLimit = Decimal::fromInt(kPriceLimit);
        if (!d || d->isNegative() || *d >= kLimit || roundPrice(*d) != *d)
            return std::nullopt;
        return QVariant(d->toDouble());
    }
    bool ok = false;
    const int n = text.toInt(&ok); // the integer column's range
    if (!ok || n < 0)
        return std::nullopt;
    return QVariant(n);
}

bool NormStore::remove(qint64 operId, qint64 normId)
{
    // The operation's row is locked first, in a statement of its own: two
    // workplaces deleting two different norms of one operation take turns,
    // and the second one counts after the first one's delete is committed,
    // so the operation keeps its last norm. The count sits in the delete.
    Transaction tx(m_db);
    if (m_db.exec(u"select id from accounts_dep.oper where id=:o_id for update"_qs, {{u"o_id"_qs, operId}}).size() <= 0)
        return false;
    auto q = m_db.exec(
        uR"(delete from accounts_dep.norm where id=:id and o_id=:o_id and (select count(*) from accounts_dep.norm where o_id=:o_id2) > 1)"_qs,
        {{u"id"_qs, normId}, {u"o_id"_qs, operId}, {u"o_id2"_qs, operId}});
    const bool removed = q.numRowsAffected() > 0;
    q.finish();
    tx.commit();
    return removed;
}

} // namespace tabel
