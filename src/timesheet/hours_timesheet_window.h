#pragma once

#include "timesheet/month_window.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace tabel {

class DataGrid;
class DataModule;
class ReportPreview;

// The shift hours timesheet: a month of the hours timesheet by shift on
// three tabs, its rebuild from the shift records, its printout and its
// spreadsheet export.
class HoursTimesheetWindow : public MonthWindow {
    Q_OBJECT
public:
    HoursTimesheetWindow(DataModule& dm, QWidget* parent);

    // From the main menu: the month of the work date, loaded, then modal.
    // The tabs' queries are closed again afterwards.
    void open(const QDate& workDate);
    void activate() override;

    // Chooses a month and year in the lists, which loads them.
    void choose(int year, int month);

    void load() override;
    void rebuild();
    void refresh();
    void print();
    void exportToExcel();

    DataGrid* grid(int shift) const { return m_grids[std::clamp(shift, 1, 3) - 1]; }
    ReportPreview* preview() const { return m_preview; }

    // The colours the day columns and their titles have after a load.
    static QColor weekendColor();
    static QColor silver();
    static QColor paleGreen();

private:
    void colourDays();

    DataModule& m_dm;
    QTabWidget* m_tabs = nullptr;
    DataGrid* m_grids[3]{};
    QPushButton* m_rebuild = nullptr;
    QProgressBar* m_progress = nullptr;
    ReportPreview* m_preview = nullptr;
    QList<DayColumn> m_days;
    QLabel* m_norm = nullptr;
};

} // namespace tabel
