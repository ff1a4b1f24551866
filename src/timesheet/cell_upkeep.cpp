#include "timesheet/cell_upkeep.h"

#include <array>

namespace tabel {
namespace {

// The statements differ only in the day column, a number 1..31 the program
// makes itself; each variant is prepared once per connection.
using Texts = std::array<QString, 32>;

// Write the cell of the row if there is one; otherwise, in the save form,
// insert the row with this one day filled. One round trip either way; the
// cell's lock held by the caller keeps a second row from appearing between
// the update and the insert.
const QString kShiftSave = uR"(
with total as (
    select coalesce(sum(s.time), 0)::integer as tim from accounts_dep.smena s
     where s.w_id = :worker and s.smena = :shift and s.data = :date),
written as (
    update accounts_dep.h_tabel set d%1 = (select tim from total)
     where w_id = :worker and smena = :shift and month = :month and year = :year
    returning 1)
insert into accounts_dep.h_tabel (smena, w_id, month, year, d%1)
select :shift, :worker, :month, :year, (select tim from total)
 where not exists (select 1 from written))"_qs;

const QString kShiftDelete = uR"(
update accounts_dep.h_tabel set d%1 = (
    select coalesce(sum(s.time), 0)::integer from accounts_dep.smena s
     where s.w_id = :worker and s.smena = :shift and s.data = :date)
 where w_id = :worker and smena = :shift and month = :month and year = :year)"_qs;

const QString kMaintenanceSave = uR"(
with total as (
    select coalesce(sum(f.cnt), 0)::integer as tim from accounts_dep.fatigue f
     where f.id_p = :worker and f.id_o = :kind and f.i_night = :night and f.id_nom = :grp and f.d_date = :date),
written as (
    update accounts_dep.h_tabel set d%1 = (select tim from total)
     where w_id = :worker and i_type = :kind and i_night = :night and id_nom = :grp
       and month = :month and year = :year
    returning 1)
insert into accounts_dep.h_tabel (i_type, w_id, month, year, d%1, i_night, id_nom)
select :kind, :worker, :month, :year, (select tim from total), :night, :grp
 where not exists (select 1 from written))"_qs;

const QString kMaintenanceDelete = uR"(
update accounts_dep.h_tabel set d%1 = (
    select coalesce(sum(f.cnt), 0)::integer from accounts_dep.fatigue f
     where f.id_p = :worker and f.id_o = :kind and f.i_night = :night and f.id_nom = :grp and f.d_date = :date)
 where w_id = :worker and i_type = :kind and i_night = :night and id_nom = :grp
   and month = :month and year = :year)"_qs;

// The 31 texts of a pattern, made once; a function-local static is made
// safely even when two threads reach it first together.
Texts dayTexts(const QString& pattern)
{
    Texts texts;
    for (int day = 1; day <= 31; ++day)
        texts[day] = pattern.arg(day);
    return texts;
}

const QString& forDay(const QString& pattern, int day)
{
    static const Texts shiftSave = dayTexts(kShiftSave);
    static const Texts shiftDelete = dayTexts(kShiftDelete);
    static const Texts maintenanceSave = dayTexts(kMaintenanceSave);
    static const Texts maintenanceDelete = dayTexts(kMaintenanceDelete);
    const Texts& texts = &pattern == &kShiftSave     ? shiftSave
                         : &pattern == &kShiftDelete ? shiftDelete
                         : &pattern == &kMaintenanceSave ? maintenanceSave
                                                         : maintenanceDelete;
    return texts[day];
}

Params dateParams(qint64 worker, const QDate& date)
{
    if (!date.isValid())
        throw DbError(u"Дата записи не задана."_qs);
    return {{u"worker"_qs, worker},
            {u"date"_qs, date},
            {u"month"_qs, date.month()},
            {u"year"_qs, date.year()}};
}

Params shiftParams(const CellRef& c)
{
    Params p = dateParams(c.worker, c.date);
    p.insert(u"shift"_qs, c.shift);
    return p;
}

Params maintenanceParams(const MaintenanceCellRef& c)
{
    Params p = dateParams(c.worker, c.date);
    p.insert(u"kind"_qs, c.kind);
    p.insert(u"night"_qs, c.night);
    p.insert(u"grp"_qs, c.group);
    return p;
}

} // namespace

void CellUpkeep::afterSave(const CellRef& cell)
{
    const Params p = shiftParams(cell);
    m_db.exec(forDay(kShiftSave, cell.date.day()), p);
}

void CellUpkeep::afterDelete(const CellRef& cell)
{
    const Params p = shiftParams(cell);
    m_db.exec(forDay(kShiftDelete, cell.date.day()), p);
}

void CellUpkeep::afterSave(const MaintenanceCellRef& cell)
{
    const Params p = maintenanceParams(cell);
    m_db.exec(forDay(kMaintenanceSave, cell.date.day()), p);
}

void CellUpkeep::afterDelete(const MaintenanceCellRef& cell)
{
    const Params p = maintenanceParams(cell);
    m_db.exec(forDay(kMaintenanceDelete, cell.date.day()), p);
}

} // namespace tabel
