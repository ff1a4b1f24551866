#pragma once

#include "data/database.h"

#include <QDateTime>
#include <QList>

namespace tabel {

// A month the office has closed once its wages were paid: the database then
// refuses every write its pay depends on (shift records, maintenance
// records, the hours timesheet rows), whoever sends it, until the month is
// opened again. The refusal is a DbError whose text names the month, who
// closed it and when.
class MonthClose {
public:
    explicit MonthClose(Database& db) : m_db(db) {}

    // The twelve months of a year with their state (parameter year):
    // month, s_month (its name), b_closed (0/1), s_state ("закрыт" or
    // "открыт"), closed_at and s_who (who closed it: role, database user,
    // workplace).
    static QString yearSql();

    bool isClosed(int year, int month);

    // Closes the month: waits for the month's commands in progress at other
    // workplaces (the month's lock) and keeps new ones out until it is
    // committed. False when the month was closed already (nothing changes).
    bool close(int year, int month);
    // Opens a closed month again; false when it was open.
    bool reopen(int year, int month);

private:
    // Runs the close or reopen statement under the month's lock and records
    // it in the history as one line; false when it changed nothing.
    bool change(const QString& sql, const QString& operation, int year, int month);

    Database& m_db;
};

} // namespace tabel
