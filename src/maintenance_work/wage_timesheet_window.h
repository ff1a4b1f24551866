#pragma once

#include "maintenance_work/month_sheet_window.h"

namespace tabel {

// The month's pay of every worker per nomenclature group ("Общий табель ЗП").
class WageTimesheetWindow : public MonthSheetWindow {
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
