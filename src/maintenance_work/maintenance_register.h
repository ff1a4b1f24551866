#pragma once

#include "data/result_set.h"
#include "maintenance_work/maintenance_store.h"
#include "widgets/data_grid.h"
#include "widgets/modal.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QPushButton;

namespace tabel {

class MaintenanceCard;
class NomGroupList;
class WorkerList;

// The maintenance and average-piecework records of one date: add, change
// and delete them through the card, mark the date as a day off, and reprice
// the month's average-piecework records.
class MaintenanceRegister : public QDialog, public Activatable {
    Q_OBJECT
public:
    MaintenanceRegister(Database& db, WorkerList* workers, NomGroupList* groups, QWidget* parent);

    // Opened from the main window on its work date; the day-off box keeps
    // whatever it showed last time.
    void open(const QDate& workDate);

    void activate() override;

    QDate date() const;
    bool dayOff() const;
    ResultSet& records() { return *m_records; }
    MaintenanceCard* card() const { return m_card; }
    MaintenanceStore& store() { return m_store; }

    // The commands, as the buttons run them.
    void add();
    void change();
    void remove();
    void recalculate();

private:
    void dateChanged(const QDate& date);
    void reload();
    void styleDayOff(bool on);

    MaintenanceStore m_store;
    ResultSet* m_records;
    MaintenanceCard* m_card;
    DataGrid* m_grid;
    QDateEdit* m_date;
    QCheckBox* m_dayOff;
    int m_shift = 1;
};

} // namespace tabel
