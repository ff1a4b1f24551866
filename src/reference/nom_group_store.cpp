/*
 * Holds the SQL behind the nomenclature group list and card, and runs it through the shared
 * Database. Reads go through listSql and dependents. add and change write a row directly. remove
 * does the row lock, the dependent counts and the delete in one transaction, so the counts cannot
 * miss a product saved in the meantime. change and remove refuse the reserved group before any
 * statement runs.
 */
#include "reference/nom_group_store.h"

#include "core/reserved.h"


namespace tabel {
namespace {

const QString kListSql =
    uR"(select *, case when b_excluded=1  then 'V' else '' end as s_excl from cmn_classifier.item where id_level=2 order by s_caption)"_qs;

// Returns one row of three counts. The same id is bound under three names, one per placeholder,
// and dependents reads the columns by position: products, maintenance, shifts.
const QString kDependentsSql =
    uR"(select (select count(gds.*) cnt_gds from cmn_gds_and_srv.gds_and_srv gds where gds.id_class_item = :id_nom3),
(select count(f.*) cnt_f from accounts_dep.fatigue f where f.id_nom = :id_nom1),
(select count(s.*) cnt_s from accounts_dep.smena s,cmn_gds_and_srv.gds_and_srv gds where gds.id = s.i_id and gds.id_class_item = :id_nom2))"_qs;

const QString kInsertSql = uR"(INSERT INTO cmn_classifier.item(s_caption, b_excluded) VALUES(:s_caption, :b_excluded))"_qs;
const QString kUpdateSql = uR"(UPDATE cmn_classifier.item SET s_caption=:s_caption, b_excluded=:b_excluded where id=:id)"_qs;
const QString kDeleteSql = uR"(DELETE FROM cmn_classifier.item WHERE id=:id)"_qs;
const QString kLockSql = uR"(select id from cmn_classifier.item where id=:id and id_level=2 for update)"_qs;
const QString kShareSql = uR"(select id from cmn_classifier.item where id=:id and id_level=2 for share)"_qs;

} // namespace

const QString& NomGroupStore::listSql()
{
    return kListSql;
}

NomGroupStore::Dependents NomGroupStore::dependents(qint64 id)
{
    auto q = m_db.exec(kDependentsSql, {{u"id_nom1"_qs, id}, {u"id_nom2"_qs, id}, {u"id_nom3"_qs, id}});
    Dependents d;
    // With no row, all three counts stay 0 from the struct's defaults.
    if (q.next()) {
        d.products = q.value(0).toInt();
        d.maintenance = q.value(1).toInt();
        d.shifts = q.value(2).toInt();
    }
    return d;
}

void NomGroupStore::add(const QString& name, bool excluded)
{
    m_db.exec(kInsertSql, {{u"s_caption"_qs, name}, {u"b_excluded"_qs, excluded ? 1 : 0}});
}

bool NomGroupStore::change(qint64 id, const QString& name, bool excluded)
{
    if (isReservedGroup(id))
        return false;
    // Zero affected rows means no row had that id, so the caller gets false.
    return m_db.exec(kUpdateSql, {{u"s_caption"_qs, name}, {u"b_excluded"_qs, excluded ? 1 : 0}, {u"id"_qs, id}})
               .numRowsAffected() > 0;
}

NomGroupStore::Removal NomGroupStore::remove(qint64 id)
{
    if (isReservedGroup(id))
        return Removal::Reserved;
    Transaction tx(m_db);
    // The row lock is taken before the counts. Any return from here on leaves without committing.
    if (m_db.exec(kLockSql, {{u"id"_qs, id}}).size() <= 0)
        return Removal::Missing;
    const Dependents d = dependents(id);
    if (d.products > 0)
        return Removal::HasProducts;
    if (d.maintenance > 0 || d.shifts > 0)
        return Removal::HasOperations;
    // The delete runs only after both checks found no dependents.
    m_db.exec(kDeleteSql, {{u"id"_qs, id}});
    tx.commit();
    return Removal::Removed;
}

bool NomGroupStore::lockGroup(qint64 id)
{
    return m_db.exec(kShareSql, {{u"id"_qs, id}}).size() > 0;
}

} // namespace tabel
