/*
 * Drives the data module's four shift queries for one date: loading, refreshing and setting the
 * hidden mark act on all four, while accepting a line and deleting one act on the current shift's
 * query.
 */
#include "register/shift_register.h"

#include "core/roles.h"
#include "register/position_store.h"

namespace tabel {

void ShiftRegister::setHiddenMark(const QString& mark)
{
    for (int shift = 1; shift <= 4; ++shift)
        m_dm.smena(shift).setParam(u"ok"_qs, mark);
}

void ShiftRegister::load(const QDate& date)
{
    for (int shift = 1; shift <= 4; ++shift)
        m_dm.smena(shift).close();
    for (int shift = 1; shift <= 4; ++shift) {
        ResultSet& q = m_dm.smena(shift);
        // The filter is cleared, so a new date shows every record of the shift.
        q.setFiltered(false);
        q.setParam(u"data"_qs, date);
        q.open();
    }
}

void ShiftRegister::refresh()
{
    for (int shift = 1; shift <= 4; ++shift)
        m_dm.smena(shift).close();
    for (int shift = 1; shift <= 4; ++shift)
        m_dm.smena(shift).open();
}

bool ShiftRegister::isAccepted(const QVariant& okMark)
{
    const QString mark = okMark.toString();
    return mark == u"ok" || mark == u"да";
}

ShiftRegister::Toggle ShiftRegister::toggleOk(const QString& role)
{
    if (role == kForemenCode)
        return Toggle::Refused;
    ResultSet& q = curQuery();
    if (q.isEmpty())
        return Toggle::NothingToToggle;
    // "ok" or "да" becomes "no"; any other mark becomes "ok".
    const QString mark = isAccepted(q.value(u"ok"_qs)) ? u"no"_qs : u"ok"_qs;
    m_dm.db().exec(u"update accounts_dep.smena set ok=:ok where id=:id"_qs,
                   {{u"ok"_qs, mark}, {u"id"_qs, q.value(u"id"_qs).toInt()}});
    // Reread keeping the row, so the cursor stays on the toggled line.
    q.reopenKeepingRow();
    return Toggle::Done;
}

bool ShiftRegister::removeRecord(qint64 id)
{
    const PositionStore::Outcome outcome = PositionStore(m_dm.db()).remove(id).outcome;
    // Reread whatever the outcome, so a record deleted at another workplace drops out too; false
    // means only that it was already gone.
    curQuery().reopen();
    return outcome == PositionStore::Outcome::Done;
}

} // namespace tabel
