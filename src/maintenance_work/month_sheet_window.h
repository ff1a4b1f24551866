#pragma once

#include "data/result_set.h"
#include "maintenance_work/month_sheet.h"
#include "widgets/grouped_grid.h"
#include "widgets/modal.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace tabel {

class ExcelExport;

// The frame of a grouped month sheet: the grouped grid, the month and year
// lists that reload it, "Excel" and "Выход". The sheet gives its query, its
// columns, its grouping and its workbook.
class MonthSheetWindow : public QDialog, public Activatable {
    Q_OBJECT
public:
    MonthSheetWindow(Database& db, ExcelExport& excel, QWidget* parent);

    void activate() override {}

    int year() const;
    int month() const;
    // Chooses a month and loads it, as the operator's choice does.
    void chooseMonth(int year, int month);
    void load();
    // The "Excel" command; the saved file's path, or empty when it failed.
    QString exportWorkbook();

    ResultSet& rows() { return *m_rows; }
    GroupedGrid* grid() const { return m_grid; }

protected:
    // Shows the window on today's month, modally; the rows are read only
    // while it is shown.
    void openOn(const QDate& today);
    void setSheet(const QString& sql, const QList<ColumnSpec>& columns, const Grouping& grouping);
    QPushButton* addBarButton(const QString& name, const QString& caption);

    virtual void bindMonth(ResultSet& rs, int year, int month) = 0;
    virtual void writeSheet(const SheetWriter& write, const SheetProgress& progress) = 0;
    // Names the saved file.
    virtual QString workbookTitle() const = 0;
    // After every load (column colours and the like).
    virtual void loaded() {}

private:
    void fillYears(int wanted);

    Database& m_db;
    ExcelExport& m_excel;
    ResultSet* m_rows;
    GroupedGrid* m_grid;
    QComboBox* m_month;
    QComboBox* m_year;
    QPushButton* m_export;
    QWidget* m_bar;
};

} // namespace tabel
