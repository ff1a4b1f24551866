/*
 * Closes and reopens a month by inserting or deleting its row in the month_close table, and builds
 * the query that lists a year's twelve months with that state. close and reopen both go through
 * change. change takes the month's command lock inside a transaction and runs the statement. Only
 * when the statement returned a month does it count the month's shift and maintenance records,
 * write one history line and commit. When the statement returns nothing, change returns false
 * without committing.
 */
#include "timesheet/month_close.h"

#include "timesheet/change_history.h"
#include "timesheet/timesheet_locks.h"

#include <QDate>

namespace tabel {
namespace {

// generate_series always yields months 1 to 12, and the left join leaves closed_at and s_who null
// where no month_close row exists, so an open month still gets a row with b_closed 0.
const QString kYearSql = uR"(
select m.month,
       (array['Январь', 'Февраль', 'Март', 'Апрель', 'Май', 'Июнь', 'Июль', 'Август', 'Сентябрь', 'Октябрь',
              'Ноябрь', 'Декабрь'])[m.month] as s_month,
       case when c.month is null then 0 else 1 end as b_closed,
       case when c.month is null then 'открыт' else 'закрыт' end as s_state,
       c.closed_at,
       accounts_dep.who_text(c.app_role, c.db_user, c.client_addr, c.app_name) as s_who
  from generate_series(1, 12) as m(month)
  left join accounts_dep.month_close c on c.year = :year and c.month = m.month
 order by m.month)"_qs;

// On a month already closed, on conflict do nothing inserts no row and returns none; change reads
// that as a null scalar and returns false.
const QString kCloseSql = uR"(
insert into accounts_dep.month_close (year, month) values (:year, :month) on conflict do nothing returning month)"_qs;

const QString kReopenSql = u"delete from accounts_dep.month_close where year = :year and month = :month returning month"_qs;

// What the month holds as it is closed or opened, for the history line.
const QString kRecordsSql = uR"(
select (select count(*) from accounts_dep.smena where data >= :date1 and data < :date2)
     + (select count(*) from accounts_dep.fatigue where d_date >= :date1 and d_date < :date2))"_qs;

Params monthParams(int year, int month)
{
    // QDate rejects a day that cannot exist, so monthParams(2026, 13) throws before any statement
    // runs.
    if (!QDate(year, month, 1).isValid())
        throw DbError(u"Неверный месяц: %1.%2."_qs.arg(month).arg(year));
    return {{u"year"_qs, year}, {u"month"_qs, month}};
}

} // namespace

QString MonthClose::yearSql()
{
    return kYearSql;
}

bool MonthClose::isClosed(int year, int month)
{
    return !m_db.scalar(u"select 1 from accounts_dep.month_close where year = :year and month = :month"_qs,
                        monthParams(year, month))
                .isNull();
}

bool MonthClose::close(int year, int month)
{
    return change(kCloseSql, u"close"_qs, year, month);
}

bool MonthClose::reopen(int year, int month)
{
    return change(kReopenSql, u"reopen"_qs, year, month);
}

bool MonthClose::change(const QString& sql, const QString& operation, int year, int month)
{
    Transaction tx = m_db.transaction();
    // The lock is taken before the statement, so the change waits for the month's commands still
    // running elsewhere.
    CommandLocks().month(year, month).take(m_db);
    if (m_db.scalar(sql, monthParams(year, month)).isNull())
        return false;
    const QDate first(year, month, 1);
    const int records =
        m_db.scalar(kRecordsSql, {{u"date1"_qs, first}, {u"date2"_qs, first.addMonths(1)}}).toInt();
    recordCommand(m_db, {u"month_close"_qs, operation, year, month, records});
    tx.commit();
    return true;
}

} // namespace tabel
