#pragma once

#include "core/decimal.h"
#include "data/database.h"
#include "timesheet/timesheet_locks.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tabel {

// The two kinds of hourly-paid work.
inline constexpr int kMaintenanceKind = 7777;      // хоз. работы
inline constexpr int kAveragePieceworkKind = 7778; // среднесдельная

// What the card writes into one maintenance work record. The date never
// changes once the record exists.
struct MaintenanceEntry {
    qint64 worker = 0;
    qint64 group = 0;
    int kind = kMaintenanceKind;
    int hours = 0;
    Decimal price; // the hourly price with its factors
    bool dayOff = false;
    bool night = false;
    QDate date;
    int shift = 1;

    MaintenanceCellRef cell() const { return {worker, kind, night ? 1 : 0, group, date}; }
};

// One kind the card offers, with the norm price of its first norm.
struct MaintenanceKind {
    int id = 0;
    QString name;
    Decimal normPrice;
};

// The maintenance work records and their hours timesheet cells. Every
// write is one transaction with the cell upkeep it needs, under the cells'
// locks, so the timesheet never shows a record's hours half-kept and two
// workplaces never make two rows for one key.
class MaintenanceStore {
public:
    explicit MaintenanceStore(Database& db) : m_db(db) {}
    Database& db() { return m_db; }

    // The register of one date, as the office lists it.
    static QString registerSql();
    // The kinds' norms (parameter cnt).
    static QString kindListSql();
    // Each kind once, in the order of the kind list, with its first norm.
    QList<MaintenanceKind> kinds();

    // Inserts the record and keeps its cell; returns its id. A worker or
    // group deleted meanwhile is refused (DbError, kReferenceGoneText) and
    // nothing is written.
    qint64 add(const MaintenanceEntry& entry);
    // Rewrites the record (its date stays) and keeps the cell it lands in
    // and, when it moved to another worker, kind, group or night flag, the
    // cell it left. A record deleted meanwhile is refused with RecordGone,
    // a worker or group deleted meanwhile with DbError (kReferenceGoneText).
    void change(qint64 id, const MaintenanceEntry& entry);
    // Deletes the record and writes its cell again; a record already gone
    // is refused (RecordGone).
    void remove(qint64 id);

    // Reprices every average-piecework record of the month from its
    // worker's piecework of that month: money ÷ hours, 20 % more at night,
    // twice on a day off, 0 without piecework hours. Returns the records
    // repriced.
    int recalculateAveragePiecework(int year, int month);
    static QString recalculationSql();

private:
    // Locks the record's row and returns the cell it counts in, or nothing
    // when it is gone.
    std::optional<MaintenanceCellRef> lockRecord(qint64 id);

    Database& m_db;
};

// The message of a save or delete of a record another workplace deleted.
inline const QString kRecordGoneText =
    QStringLiteral("Запись уже удалена на другом рабочем месте. Изменения не сохранены; список будет обновлён.");

// A change or delete of a record another workplace deleted: the card has
// nothing left to edit and the register must be read again.
class RecordGone : public DbError {
public:
    RecordGone() : DbError(kRecordGoneText) {}
};

// The message of a save whose worker or group another workplace deleted.
inline const QString kReferenceGoneText = QStringLiteral(
    "Работник или номенклатурная группа удалены на другом рабочем месте. Запись не сохранена: выберите их заново.");

} // namespace tabel
