#pragma once

#include "data/database.h"

class QWidget;

namespace tabel {

class ExcelExport;
class GroupTimesheetWindow;
class MaintenanceRegister;
class NomGroupList;
class WageTimesheetWindow;
class WorkerList;

// The windows of maintenance work and the grouped month sheets, created
// once over the main window.
class MaintenanceWindows {
public:
    MaintenanceWindows(Database& db, ExcelExport& excel, WorkerList* workers, NomGroupList* groups,
                       QWidget* mainWindow);

    MaintenanceRegister* maintenanceRegister() const { return m_register; }
    GroupTimesheetWindow* groupTimesheet() const { return m_groups; }
    WageTimesheetWindow* wageTimesheet() const { return m_wages; }

private:
    MaintenanceRegister* m_register;
    GroupTimesheetWindow* m_groups;
    WageTimesheetWindow* m_wages;
};

} // namespace tabel
