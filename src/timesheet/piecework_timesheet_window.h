#pragma once

#include "timesheet/month_window.h"
#include "timesheet/piecework_timesheet.h"

#include <map>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tabel {

class DataGrid;
class ResultSet;

// The month wage sheet: hours of every day, the month's hours and money
// per worker, in one of four modes, with the month's totals below; it
// exports the sheet and rebuilds the maintenance rows of the month.
class PieceworkTimesheetWindow : public MonthWindow {
    Q_OBJECT
public:
    PieceworkTimesheetWindow(Database& db, QWidget* parent);

    // From the main menu: the mode, today's month and year, loaded, then
    // modal; `workDate`'s year is offered in the year list too.
    void open(PieceworkMode mode, const QDate& today, const QDate& workDate);
    void activate() override;

    PieceworkMode mode() const { return m_mode; }
    // Sets the mode, its caption and column settings and its query,
    // without loading.
    void setMode(PieceworkMode mode);
    ResultSet& currentQuery() { return *m_queries.at(m_mode); }

    // Chooses a month and a year of the list, which loads them.
    void choose(int year, int month);
    // Reads the year list again (years with rows, today's, the work date's).
    void readYears(const QDate& today, const QDate& workDate);

    void load() override;
    void refresh();
    void rebuild();
    void exportToExcel();

    DataGrid* grid() const { return m_grid; }

private:
    void colourDays();

    Database& m_db;
    PieceworkMode m_mode = PieceworkMode::Piecework;
    std::map<PieceworkMode, ResultSet*> m_queries;
    DataGrid* m_grid = nullptr;
    QLabel* m_totals[4]{}; // DBText1 ... DBText4
    QProgressBar* m_progress = nullptr;
    QList<DayColumn> m_days;
};

} // namespace tabel
