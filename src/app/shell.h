#pragma once

#include "app/login_dialog.h"
#include "app/main_window.h"
#include "core/build_stamp.h"
#include "core/roles.h"
#include "data/data_module.h"
#include "maintenance_work/maintenance_register.h"
#include "reference/calendar_window.h"
#include "reference/reference_windows.h"
#include "register/painting_dialog.h"
#include "register/position_dialog.h"
#include "register/shift_register.h"
#include "reports/summary_reports_window.h"
#include "timesheet/group_timesheet_window.h"
#include "timesheet/change_history_window.h"
#include "timesheet/hours_timesheet_window.h"
#include "timesheet/month_close_window.h"
#include "timesheet/piecework_timesheet_window.h"
#include "timesheet/wage_timesheet_window.h"

#include <QObject>

#include <functional>
#include <memory>

namespace tabel {

inline const QString kNoConnectionText = QStringLiteral("Подключение к БД отсутсвует!!!");
inline const QString kNoConnectionCaption = QStringLiteral("Ошибка!");
inline const QString kWrongCodeText = QStringLiteral("Введены неверные данные.");
inline const QString kOutdatedText =
    QStringLiteral("Версия программы не соответсвует БД! Запустите программу через 5 мин.");

// The program from start to end: the connection, the windows, the login
// with its roles, and the version check that stops an outdated client.
class Shell : public QObject {
    Q_OBJECT
public:
    Shell(ConnectionSettings settings, BuildStamp stamp, QObject* parent = nullptr);
    ~Shell() override;

    // Connects and creates the windows. On failure the operator is told
    // once and false comes back: the program ends without a login dialog.
    bool start();
    // Shows the login dialog and runs its activation (version check, caption).
    void showLogin();
    // What "Вход" does with a code.
    void login(const QString& code);
    // Records this build in the version row, or stops an outdated program.
    void versionCheck();

    // Ends the program: closes every window, leaves every event loop.
    void requestEnd();
    bool ending() const { return m_ending; }
    // Tests replace what ending means.
    void setEndHandler(std::function<void()> handler) { m_endHandler = std::move(handler); }

    const QString& role() const { return m_role; }
    Database& database() { return *m_db; }
    DataModule& dataModule() { return *m_dm; }
    ShiftRegister& shiftRegister() { return *m_register; }
    MainWindow* mainWindow() const { return m_main; }
    LoginDialog* loginDialog() const { return m_login; }
    ReferenceWindows& references() { return *m_references; }
    MaintenanceRegister* maintenanceRegister() const { return m_maintenanceRegister; }
    SummaryReportsWindow* summaryReports() const { return m_reports; }
    HoursTimesheetWindow* hoursTimesheet() const { return m_hours; }
    PieceworkTimesheetWindow* pieceworkTimesheet() const { return m_piecework; }
    GroupTimesheetWindow* groupTimesheet() const { return m_groupSheet; }
    WageTimesheetWindow* wageTimesheet() const { return m_wageSheet; }
    CalendarWindow* calendar() const { return m_calendar; }
    PositionDialog* positionDialog() const { return m_position; }
    PaintingDialog* painting() const { return m_painting; }
    MonthCloseWindow* monthClose() const { return m_monthClose; }
    ChangeHistoryWindow* changeHistory() const { return m_history; }

private:
    void applyRole(Role role);
    // The server learns the program's role for the closed months and the
    // history of changes.
    void tellServerTheRole(Role role);
    void wireMenu();

    ConnectionSettings m_settings;
    BuildStamp m_stamp;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<DataModule> m_dm;
    std::unique_ptr<ShiftRegister> m_register;
    MainWindow* m_main = nullptr;
    std::unique_ptr<ReferenceWindows> m_references;
    MaintenanceRegister* m_maintenanceRegister = nullptr; // a child of the main window
    SummaryReportsWindow* m_reports = nullptr; // a child of the main window
    HoursTimesheetWindow* m_hours = nullptr;    // likewise
    PieceworkTimesheetWindow* m_piecework = nullptr;
    GroupTimesheetWindow* m_groupSheet = nullptr;
    WageTimesheetWindow* m_wageSheet = nullptr;
    CalendarWindow* m_calendar = nullptr;
    PositionDialog* m_position = nullptr;      // a child of the main window
    PaintingDialog* m_painting = nullptr;      // a child of the main window
    MonthCloseWindow* m_monthClose = nullptr;  // a child of the main window
    ChangeHistoryWindow* m_history = nullptr;  // likewise
    LoginDialog* m_login = nullptr;
    QString m_role;
    bool m_ending = false;
    bool m_outdated = false;
    bool m_checking = false;
    std::function<void()> m_endHandler;
};

} // namespace tabel
