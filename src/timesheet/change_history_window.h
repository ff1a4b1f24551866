#pragma once

#include "spreadsheet/excel_export.h"
#include "timesheet/change_history.h"
#include "widgets/modal.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace tabel {

class Database;
class HistoryModel;

// "История изменений": the changes of a period to shift records,
// maintenance records and norms, and the month commands, newest first,
// filtered by worker and by kind; what a change changed is highlighted, and
// the current line's columns are listed before and after below. "Excel"
// writes the list as a workbook.
class ChangeHistoryWindow : public QDialog, public Activatable {
    Q_OBJECT
public:
    ChangeHistoryWindow(Database& db, QWidget* parent);
    ~ChangeHistoryWindow() override;

    // From the menu: the last month of changes, then modal.
    void open(const QDate& today);
    void activate() override;

    HistoryFilter filter() const;
    void setFilter(const HistoryFilter& filter);
    void load();
    void exportToExcel();

    const QList<HistoryLine>& lines() const;
    QTableView* grid() const { return m_grid; }
    QTableWidget* details() const { return m_details; }
    ExcelExport& excel() { return m_excel; }

    static QColor changedColor();

private:
    void loadWorkers();
    void showDetails();

    Database& m_db;
    ExcelExport m_excel;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QComboBox* m_worker = nullptr;
    QComboBox* m_kind = nullptr;
    QTableView* m_grid = nullptr;
    HistoryModel* m_model = nullptr;
    QTableWidget* m_details = nullptr;
    QPushButton* m_excelButton = nullptr;
};

} // namespace tabel
