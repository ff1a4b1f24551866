#include "reference/product_store.h"

#include "reference/nom_group_store.h"

namespace tabel {
namespace {

const QString kGroupsSql = uR"(select * from cmn_classifier.item order by s_caption)"_qs;

const QString kDuplicateAddSql = uR"(select count(*) as cnt from accounts_dep.izdel where upper(marka)=:marka)"_qs;
const QString kDuplicateChangeSql = uR"(select count(*) as cnt from accounts_dep.izdel where upper(marka)=:marka and id<>:id)"_qs;

const QString kInsertSql =
    uR"(INSERT INTO cmn_gds_and_srv.gds_and_srv(s_caption, s_description, id_msm_bs, massa, id_class_item)VALUES(:s_caption, '', 6, :massa, :id_class_item))"_qs;
const QString kUpdateSql =
    uR"(UPDATE cmn_gds_and_srv.gds_and_srv SET s_caption=:s_caption, s_description='', id_msm_bs=6, massa=:massa, id_class_item=:id_class_item where id=:id)"_qs;

const QString kShiftCheckSql = uR"(select count(*) as cnt from accounts_dep.smena s where s.i_id =:id_ii and s."data">=:dt)"_qs;
const QString kOperationCheckSql = uR"(select count(*) as cnt from accounts_dep.oper o where o.i_id =:id_ii)"_qs;

// The product's row is locked first, in a statement of its own, then its
// operations' rows: a shift record being written for one of them holds that
// row shared, so the checks below start only after it is committed and see
// it; one written later finds the operation gone.
const QString kLockProductSql = uR"(select id from cmn_gds_and_srv.gds_and_srv where id=:id_ii for update)"_qs;
const QString kLockOperationsSql = uR"(select id from accounts_dep.oper where i_id=:id_ii order by id for update)"_qs;

const QString kDeleteShiftsSql = uR"(delete from accounts_dep.smena s where s.i_id =:id_ii)"_qs;

// Only operations no shift record uses go, and their norms with them: a
// record whose operation is gone drops out of the register with its pay.
// Returns the operations deleted and those the product had.
const QString kDeleteOperationsSql = uR"(with gone as (
    delete from accounts_dep.oper o
     where o.i_id = :id_ii and not exists (select 1 from accounts_dep.smena s where s.o_id = o.id)
    returning o.id
), norms as (
    delete from accounts_dep.norm n using gone where n.o_id = gone.id
)
select (select count(*) from gone), (select count(*) from accounts_dep.oper where i_id = :id_ii))"_qs;

// The product stays while a shift record names it or one of its operations.
const QString kDeleteProductSql = uR"(delete from cmn_gds_and_srv.gds_and_srv g
 where g.id = :id_ii
   and not exists (select 1 from accounts_dep.smena s where s.i_id = :id_ii)
   and not exists (select 1 from accounts_dep.smena s, accounts_dep.oper o where o.i_id = :id_ii and s.o_id = o.id))"_qs;

} // namespace

const QString& ProductStore::groupsSql()
{
    return kGroupsSql;
}

bool ProductStore::isChoosableGroup(const ResultSet& rs, const ResultSet::Row& row)
{
    return rs.fieldOf(row, u"id_level"_qs).toInt() == 2 && rs.fieldOf(row, u"b_excluded"_qs).toInt() == 0;
}

const QString& ProductStore::duplicateSql(bool changing)
{
    return changing ? kDuplicateChangeSql : kDuplicateAddSql;
}

Params ProductStore::duplicateParams(const QString& brand, std::optional<qint64> changingId)
{
    // Upper case on the client, every alphabet included; the server
    // upper-cases the stored brands.
    Params p{{u"marka"_qs, brand.toUpper()}};
    if (changingId)
        p.insert(u"id"_qs, *changingId);
    return p;
}

bool ProductStore::brandTaken(const QString& brand, std::optional<qint64> changingId)
{
    return m_dm.count(duplicateSql(changingId.has_value()), duplicateParams(brand, changingId)) > 0;
}

std::optional<Decimal> ProductStore::parseMass(const QString& text)
{
    const QString t = text.trimmed();
    if (t.startsWith(u'-') || t.startsWith(u'+'))
        return std::nullopt; // a mass has no sign
    auto d = Decimal::parse(t);
    if (!d || d->isNegative())
        return std::nullopt;
    // numeric(18,6): the server would refuse more digits before the
    // separator and round away those after the sixth.
    static const Decimal kLimit = *Decimal::parse(u"1000000000000"_qs);
    if (*d >= kLimit || d->rounded(6) != *d)
        return std::nullopt;
    return d;
}

ProductStore::Saved ProductStore::add(const QString& brand, const Decimal& mass, qint64 groupId)
{
    Database& db = m_dm.db();
    Transaction tx(db);
    if (!NomGroupStore(db).lockGroup(groupId))
        return Saved::GroupGone;
    // The mass travels as decimal text, so the numeric column gets exactly
    // the digits typed.
    db.exec(kInsertSql, {{u"s_caption"_qs, brand}, {u"massa"_qs, mass.toString()}, {u"id_class_item"_qs, groupId}});
    tx.commit();
    return Saved::Done;
}

ProductStore::Saved ProductStore::change(qint64 id, const QString& brand, const Decimal& mass, qint64 groupId)
{
    Database& db = m_dm.db();
    Transaction tx(db);
    if (!NomGroupStore(db).lockGroup(groupId))
        return Saved::GroupGone;
    const Rows q = db.exec(kUpdateSql, {{u"s_caption"_qs, brand}, {u"massa"_qs, mass.toString()}, {u"id_class_item"_qs, groupId}, {u"id"_qs, id}});
    if (q.numRowsAffected() <= 0)
        return Saved::ProductGone;
    tx.commit();
    return Saved::Done;
}

QDate ProductStore::shiftCheckSince(const QDate& today)
{
    const int month = today.month() == 1 ? 13 : today.month();
    return QDate(2000, month - 1, 1);
}

int ProductStore::operationCount(qint64 id)
{
    return m_dm.count(kOperationCheckSql, {{u"id_ii"_qs, id}});
}

int ProductStore::shiftCount(qint64 id, const QDate& since)
{
    return m_dm.count(kShiftCheckSql, {{u"id_ii"_qs, id}, {u"dt"_qs, since}});
}

ProductStore::Removed ProductStore::remove(qint64 id, const Removal& what)
{
    Removed done;
    if (!what.any())
        return done;
    Database& db = m_dm.db();
    const Params p{{u"id_ii"_qs, id}};
    Transaction tx(db);
    if (db.exec(kLockProductSql, p).size() <= 0) {
        done.missing = true;
        return done;
    }
    db.exec(kLockOperationsSql, p).finish();
    // The shift records first: once they are gone, so is what kept the
    // operations and the product.
    if (what.shifts)
        db.exec(kDeleteShiftsSql, p);
    if (what.operations) {
        Rows q = db.exec(kDeleteOperationsSql, p);
        q.next();
        done.operationsKept = q.value(1).toInt() - q.value(0).toInt();
        q.finish();
    }
    if (what.product)
        done.productKept = db.exec(kDeleteProductSql, p).numRowsAffected() <= 0;
    tx.commit();
    return done;
}

} // namespace tabel
