#pragma once

#include "maintenance_work/maintenance_store.h"
#include "widgets/modal.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tabel {

class NomGroupList;
class WorkerList;

// What the register tells the card about the record and the day.
struct MaintenanceCardContext {
    QDate date;
    bool dayOff = false; // the register's "Выходной": a new record's day-off flag
    int shift = 1;
};

// Enters or changes one maintenance work record: worker, group, kind,
// hours, night work, day off. Prices it from the kind's norm, writes it with
// its timesheet cell and closes with Accepted. A new record takes its
// day-off flag from the register; a changed one keeps its own until the
// operator ticks or unticks the card's "Выходной".
class MaintenanceCard : public QDialog, public Activatable {
    Q_OBJECT
public:
    enum Mode { Add = 0, Change = 1 };

    MaintenanceCard(MaintenanceStore& store, WorkerList* workers, NomGroupList* groups, QWidget* parent);

    // Asks the register for the date, the day-off box and the shift at the
    // moment of the save.
    void setContext(std::function<MaintenanceCardContext()> context) { m_context = std::move(context); }

    void startAdd();
    void startChange(qint64 id, const MaintenanceEntry& entry, const QString& workerName, const QString& groupName);
    int mode() const { return m_mode; }

    void activate() override {}

    // The hourly price the card would write now, with its factors.
    std::optional<Decimal> hourlyPrice() const;
    bool dayOff() const;

private:
    void build();
    void loadKinds();
    void kindChosen();
    void showSum();
    void chooseWorker();
    void chooseGroup();
    void save();
    void selectKind(int kind);

    MaintenanceStore& m_store;
    WorkerList* m_workers;
    NomGroupList* m_groups;
    std::function<MaintenanceCardContext()> m_context;
    QList<MaintenanceKind> m_kinds;

    QLineEdit* m_worker;
    QLineEdit* m_group;
    QComboBox* m_kind;
    QLineEdit* m_hours;
    QLineEdit* m_price;
    QLineEdit* m_sum;
    QCheckBox* m_night;
    QCheckBox* m_dayOff;
    QPushButton* m_save;

    int m_mode = Add;
    qint64 m_id = 0;
    qint64 m_workerId = 0;
    qint64 m_groupId = 0;
};

} // namespace tabel
