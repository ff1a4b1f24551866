#pragma once

#include <QString>

namespace tabel {

// How a statement finds a worker's name in the ERP's contractors.
//
// The ERP keeps the worker number in `cmn_contractor.person.s_code`, a text
// that for other contractors (customers, suppliers) may be anything. A cast
// of that text fails on the first code that is not a number and cannot use
// an index, so every statement compares the number through
// `accounts_dep.worker_code(s_code)` instead: an immutable function that
// reads the code as the written statements' cast does (a number with an
// optional fraction, rounded to a whole number: '007' is 7, '7.4' is 7) and
// is null for any other code, with an expression index on the contractors
// (db/upgrade.sql). A contractor whose code is not a number then simply
// matches no worker instead of failing the statement.
//
// `person` is the alias of `cmn_contractor.person` in the statement, `worker`
// the expression holding the worker number (`w_id`, `s.w_id`, `id_p`, ...).

// The contractor whose code is the worker number.
inline QString workerByCode(const QString& person, const QString& worker)
{
    return QStringLiteral("accounts_dep.worker_code(%1.s_code)=%2").arg(person, worker);
}

// The contractor whose id or whose code is the worker number; a contractor
// matching both ways is one row, as with a plain "or".
inline QString workerByIdOrCode(const QString& person, const QString& worker)
{
    return QStringLiteral("(%2=%1.id or %3)").arg(person, worker, workerByCode(person, worker));
}

} // namespace tabel
