#pragma once

#include "reports/report_query.h"
#include "reports/summary_reports.h"

#include <QDialog>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QPushButton;

namespace tabel {

class Database;
class ExcelExport;
class ReportPreview;
struct RolePolicy;

// The summary reports window: a period, a product kind, the four printed
// reports and the spreadsheet export of the period's output.
class SummaryReportsWindow : public QDialog {
    Q_OBJECT
public:
    SummaryReportsWindow(Database& db, ExcelExport& excel, QWidget* parent);

    // From the main menu: the previous month as the period, then modal.
    // The kind choice stays as it was.
    void open(const QDate& today);
    // The login's restrictions; nothing enables the controls again.
    void applyRole(const RolePolicy& policy);

    report::Period period() const;
    void setPeriod(const report::Period& period);
    report::ProductKind kind() const;
    void setKind(report::ProductKind kind);

    void runReport(report::SummaryReport which);
    void exportToExcel();

    ReportPreview* preview() const { return m_preview; }

private:
    Database& m_db;
    ExcelExport& m_excel;
    QGroupBox* m_kindBox = nullptr;
    QButtonGroup* m_kind = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QPushButton* m_excelButton = nullptr;
    ReportPreview* m_preview = nullptr;
};

} // namespace tabel
