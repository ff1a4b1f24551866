#pragma once

#include "timesheet/grouped_month_window.h"

namespace tabel {

// The month's pay of every worker per nomenclature group ("Общий табель ЗП").
class WageTimesheetWindow : public GroupedMonthWindow {
    Q_OBJECT
public:
    WageTimesheetWindow(Database& db, ExcelExport& excel, QWidget* parent);

    void open(const QDate& today = QDate::currentDate());

protected:
    void bindMonth(ResultSet& rs, int year, int month) override;
    void writeSheet(const SheetWriter& write, const SheetProgress& progress) override;
    QString workbookTitle() const override;
};

} // namespace tabel
