/*
 * Checks and writes operation types. add() and rename() trim the text, refuse an empty name or one
 * already taken in any letter case, then insert or update the row. rename() reports Gone when its
 * update touched no row. remove() checks for operations and deletes in a single statement, so
 * nothing can start using the type between the check and the delete.
 */
#include "core/reserved.h"
#include "reference/vid_oper_store.h"

namespace tabel {
namespace {

// used tests whether any operation refers to the type; gone deletes it only when none does. The
// row returns in_use and the deleted count: (true, 0) for a type in use, (false, 1) for a removed
// one, (false, 0) for one already deleted.
const QString kDeleteSql = uR"(with used as (
    select exists (select 1 from accounts_dep.oper where vid = :id) as in_use
), gone as (
    delete from accounts_dep.vid_oper where id = :id and not (select in_use from used) returning id
)
select (select in_use from used) as in_use, (select count(*) from gone) as deleted)"_qs;

} // namespace

bool VidOperStore::nameTaken(const QString& name, std::optional<qint64> exceptId)
{
    // The name goes to the server already in upper case, so the comparison
    // does not hang on the server's idea of Cyrillic letter case for the
    // typed side.
    const QString upper = name.trimmed().toUpper();
    // When adding, every row counts. When renaming, the type itself is left out, so changing only
    // its letter case passes.
    if (!exceptId)
        return m_dm.count(u"select count(*) as cnt from accounts_dep.vid_oper where upper(vid)=:name"_qs,
                          {{u"name"_qs, upper}}) > 0;
    return m_dm.count(u"select count(*) as cnt from accounts_dep.vid_oper where upper(vid)=:name and id<>:id"_qs,
                      {{u"name"_qs, upper}, {u"id"_qs, *exceptId}}) > 0;
}

VidOperStore::Result VidOperStore::add(const QString& typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return {Outcome::EmptyName};
    if (nameTaken(name))
        return {Outcome::Duplicate};
    // returning id yields the new row's id for the result.
    const QVariant id = m_dm.db().scalar(u"insert into accounts_dep.vid_oper (vid) values (:vid) returning id"_qs,
                                         {{u"vid"_qs, name}});
    return {Outcome::Saved, id.toLongLong()};
}

VidOperStore::Result VidOperStore::rename(qint64 id, const QString& typed)
{
    // Fixed types are refused before the text is even looked at.
    if (isFixedOperationType(id))
        return {Outcome::Reserved, id};
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return {Outcome::EmptyName, id};
    if (nameTaken(name, id))
        return {Outcome::Duplicate, id};
    const Rows q = m_dm.db().exec(u"update accounts_dep.vid_oper set vid=:vid where id=:id"_qs, {{u"vid"_qs, name}, {u"id"_qs, id}});
    // No affected row means the type was deleted elsewhere after the list read it.
    return {q.numRowsAffected() > 0 ? Outcome::Saved : Outcome::Gone, id};
}

VidOperStore::Removal VidOperStore::remove(qint64 id)
{
    if (isFixedOperationType(id))
        return Removal::Reserved;
    Rows q = m_dm.db().exec(kDeleteSql, {{u"id"_qs, id}});
    if (!q.next())
        return Removal::Missing;
    if (q.value(1).toLongLong() > 0)
        return Removal::Removed;
    // Nothing deleted: the type was either in use or already gone.
    return q.value(0).toBool() ? Removal::InUse : Removal::Missing;
}

} // namespace tabel
