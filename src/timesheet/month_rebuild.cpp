#include "timesheet/month_rebuild.h"

#include "timesheet/month_sheet.h"
#include "timesheet/timesheet_locks.h"

#include <QDate>
#include <QStringList>

namespace tabel {
namespace {

// "sum(<value>) filter (where <date>-:date1=0), ..." : the day columns of
// one grouped row. A date minus the month's first day is a plain integer,
// far cheaper to compare 31 times a record than the day taken out of the
// date, and an insert's select runs without parallel workers.
QString daySums(const QString& value, const QString& date)
{
    QStringList terms;
    for (int d = 1; d <= 31; ++d)
        terms << u"sum(%1) filter (where %2-:date1=%3)"_qs.arg(value, date).arg(d - 1);
    return terms.join(u", "_qs);
}

// Records of shift 0 or below are no shift's: their rows would land among
// the maintenance rows, which this rebuild must not touch.
QString shiftInsertSql()
{
    return u"insert into accounts_dep.h_tabel (smena, w_id, month, year, "_qs + perDay(u"d%1"_qs)
        + u") select s.smena, s.w_id, :month, :year, "_qs + daySums(u"s.time"_qs, u"s.data"_qs)
        + u" from accounts_dep.smena s where s.data >= :date1 and s.data < :date2 and s.smena > 0"
          u" group by s.smena, s.w_id"_qs;
}

QString maintenanceInsertSql()
{
    return u"insert into accounts_dep.h_tabel (i_type, w_id, i_night, month, year, id_nom, "_qs + perDay(u"d%1"_qs)
        + u") select f.id_o, f.id_p, f.i_night, :month, :year, f.id_nom, "_qs + daySums(u"f.cnt"_qs, u"f.d_date"_qs)
        + u" from accounts_dep.fatigue f where f.d_date >= :date1 and f.d_date < :date2"
          u" group by f.id_p, f.id_o, f.i_night, f.id_nom"_qs;
}

const QString kLogRebuildSql = uR"(
insert into accounts_dep.change_log (table_name, operation, year, month, row_count)
select 'h_tabel', :operation, :year, :month, count(*) from written
returning row_count)"_qs;

} // namespace

int MonthRebuild::rebuildShifts(int year, int month, const Progress& progress)
{
    static const QString insertSql = shiftInsertSql();
    return rebuild(year, month, u"delete from accounts_dep.h_tabel where smena>0 and month=:month and year=:year"_qs,
                   insertSql, u"rebuild-shifts"_qs, progress);
}

int MonthRebuild::rebuildMaintenance(int year, int month, const Progress& progress)
{
    static const QString insertSql = maintenanceInsertSql();
    return rebuild(year, month, u"delete from accounts_dep.h_tabel where smena=0 and month=:month and year=:year"_qs,
                   insertSql, u"rebuild-maintenance"_qs, progress);
}

int MonthRebuild::rebuild(int year, int month, const QString& deleteSql, const QString& insertSql,
                          const QString& operation, const Progress& progress)
{
    const auto step = [&](int n) {
        if (progress)
            progress(n, kSteps);
    };
    const QDate first(year, month, 1);
    if (!first.isValid())
        throw DbError(u"Неверный месяц: %1.%2."_qs.arg(month).arg(year));
    const Params month_{{u"month"_qs, month}, {u"year"_qs, year}};
    Params period = month_;
    period.insert(u"date1"_qs, first);
    period.insert(u"date2"_qs, first.addMonths(1));

    step(1);
    Transaction tx = m_db.transaction();
    // A closed month is refused before anything is deleted, also when it
    // has no rows to delete.
    m_db.scalar(u"select pg_advisory_xact_lock(:kind, :key), accounts_dep.assert_months_open(array[cast(:key as integer)])"_qs,
                {{u"kind"_qs, int(kMonthLock)}, {u"key"_qs, monthKey(year, month)}});
    step(2);
    m_db.exec(deleteSql, month_);
    step(3);
    // The rows and the history's one line for them in one statement: the
    // rebuild's round trips stay as they were.
    Params logged = period;
    logged.insert(u"operation"_qs, operation);
    const int rows = m_db.scalar(u"with written as ("_qs + insertSql + u" returning 1)"_qs + kLogRebuildSql, logged).toInt();
    tx.commit();
    step(4);
    return rows;
}

} // namespace tabel
