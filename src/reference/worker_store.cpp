#include "reference/worker_store.h"


namespace tabel {
namespace {

const QString kInsertSql = uR"(INSERT INTO accounts_dep.person (fio, s_staffpos_hl)VALUES(:fio, :staffpos))"_qs;
const QString kUpdateSql = uR"(UPDATE accounts_dep.person SET fio=:fio, s_staffpos_hl=:staffpos where accounts_dep.person.id=:id)"_qs;

// The worker's row is locked first, in a statement of its own: a record
// being written for him at another workplace holds the row shared, so the
// check below starts only after that record is committed and sees it. The
// check sits in the delete itself: nothing can be written between a
// separate count and the delete.
const QString kLockSql = uR"(select id from accounts_dep.person where id = :id for update)"_qs;
const QString kDeleteSql = uR"(with used as (
    select exists (select 1 from accounts_dep.smena where w_id = :id)
        or exists (select 1 from accounts_dep.person_temp where id_person = :id)
        or exists (select 1 from accounts_dep.painting_temp where id_p = :id or id_w = :id)
        or exists (select 1 from accounts_dep.fatigue where id_p = :id) as in_use
), gone as (
    delete from accounts_dep.person where id = :id and not (select in_use from used) returning id
)
select (select in_use from used) as in_use, (select count(*) from gone) as deleted)"_qs;

const QString kDepartmentsSql = uR"(select id, s_caption from cmn_department.department order by s_caption, id)"_qs;
const QString kStaffPositionsSql = uR"(select id, s_caption from hrms_staffpos.staffpos order by s_caption, id)"_qs;
const QString kRolesSql = uR"(select id, s_caption from adm_role.roles order by s_caption, id)"_qs;

} // namespace

void WorkerStore::insert(const QString& fio, const QString& staffpos)
{
    m_db.exec(kInsertSql, {{u"fio"_qs, fio}, {u"staffpos"_qs, staffpos}});
}

bool WorkerStore::update(qint64 id, const QString& fio, const QString& staffpos)
{
    return m_db.exec(kUpdateSql, {{u"fio"_qs, fio}, {u"staffpos"_qs, staffpos}, {u"id"_qs, id}}).numRowsAffected() > 0;
}

WorkerStore::Removal WorkerStore::remove(qint64 id)
{
    Transaction tx = m_db.transaction();
    if (m_db.scalar(kLockSql, {{u"id"_qs, id}}).isNull())
        return Removal::Missing;
    auto q = m_db.exec(kDeleteSql, {{u"id"_qs, id}});
    if (!q.next())
        return Removal::Missing;
    const Removal removal = q.value(1).toLongLong() > 0 ? Removal::Removed
                            : q.value(0).toBool()       ? Removal::InUse
                                                        : Removal::Missing;
    q.finish();
    tx.commit();
    return removal;
}

QList<LookupEntry> WorkerStore::lookup(const QString& sql)
{
    auto q = m_db.exec(sql);
    QList<LookupEntry> entries;
    while (q.next())
        entries << LookupEntry{q.value(0).toString().toLongLong(), q.value(1).toString()};
    return entries;
}

QList<LookupEntry> WorkerStore::departments()
{
    return lookup(kDepartmentsSql);
}

QList<LookupEntry> WorkerStore::staffPositions()
{
    return lookup(kStaffPositionsSql);
}

QList<LookupEntry> WorkerStore::roles()
{
    return lookup(kRolesSql);
}

} // namespace tabel
