/*
 * Builds the maintenance register and the two grouped month sheet windows once, each a child of
 * the main window, and hands the same three out through its getters.
 */
#include "maintenance_work/maintenance_windows.h"

#include "maintenance_work/group_timesheet_window.h"
#include "maintenance_work/maintenance_register.h"
#include "maintenance_work/wage_timesheet_window.h"

namespace tabel {

MaintenanceWindows::MaintenanceWindows(Database& db, ExcelExport& excel, WorkerList* workers, NomGroupList* groups,
                                       QWidget* mainWindow)
    : m_register(new MaintenanceRegister(db, workers, groups, mainWindow)),
      m_groups(new GroupTimesheetWindow(db, excel, mainWindow)),
      m_wages(new WageTimesheetWindow(db, excel, mainWindow))
{
}

} // namespace tabel
