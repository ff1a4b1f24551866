#pragma once

#include "data/result_set.h"
#include "timesheet/month_window.h"
#include "widgets/grouped_grid.h"

namespace tabel {

// The frame of a grouped month sheet: the grouped grid, the month and year
// lists that reload it, "Excel" and "Выход". The sheet gives its query, its
// columns, its grouping and its workbook.
class GroupedMonthWindow : public MonthWindow {
    Q_OBJECT
public:
    GroupedMonthWindow(Database& db, ExcelExport& excel, QWidget* parent);

    void activate() override {}

    // Chooses a month and loads it, as the operator's choice does.
    void chooseMonth(int year, int month);
    void load() override;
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
    // Colours the day columns for the month shown (day d in
    // firstDayColumn + d - 1): days off red, the days the month does not
    // have blank under a silver title.
    void colourDays(int firstDayColumn);

    virtual void bindMonth(ResultSet& rs, int year, int month) = 0;
    virtual void writeSheet(const SheetWriter& write, const SheetProgress& progress) = 0;
    // Names the saved file.
    virtual QString workbookTitle() const = 0;
    // After every load (column colours and the like).
    virtual void loaded() {}

private:
    // The years with rows and `wanted`.
    void fillYears(int wanted);

    Database& m_db;
    ResultSet* m_rows;
    GroupedGrid* m_grid;
    QWidget* m_bar;
};

} // namespace tabel
