#pragma once

#include "timesheet/grouped_month_window.h"

namespace tabel {

// The month's maintenance work or average-piecework hours and money by
// nomenclature group, worker and night flag.
class GroupTimesheetWindow : public GroupedMonthWindow {
    Q_OBJECT
public:
    GroupTimesheetWindow(Database& db, ExcelExport& excel, QWidget* parent);

    // kind 7777 (maintenance work) or 7778 (average piecework).
    void open(int kind, const QDate& today = QDate::currentDate());
    int kind() const { return m_kind; }
    // Reopens the rows with the same month.
    void refresh();

protected:
    void bindMonth(ResultSet& rs, int year, int month) override;
    void writeSheet(const SheetWriter& write, const SheetProgress& progress) override;
    QString workbookTitle() const override;
    void loaded() override;

private:
    int m_kind = 7777;
};

} // namespace tabel
