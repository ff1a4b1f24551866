/*
 * A fixed-size dialog where the operator picks a period and a product kind, then prints one of the
 * four summary reports or exports the period's output to a spreadsheet. The constructor builds
 * every control and gives each one an object name, and applyRole later finds controls by those
 * names to disable them. Each report button calls runReport, which loads the rows under a wait
 * cursor and hands them to a single preview that is reused. The export button loads the output
 * sheet, opens a workbook and writes the rows, and its own caption shows the progress.
 */
#include "reports/summary_reports_window.h"

#include "core/roles.h"
#include "data/database.h"
#include "spreadsheet/excel_export.h"
#include "reports/report_preview.h"
#include "reports/summary_sheets.h"
#include "widgets/guard.h"
#include "widgets/modal.h"
#include "widgets/wait_cursor.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace tabel {

namespace {

const QString kCaption = u"Отчеты (8)"_qs;
const QString kExcelCaption = u"Excel (%1 из %2)"_qs;
const QString kExcelTitle = u"Сводный отчет"_qs;

} // namespace

SummaryReportsWindow::SummaryReportsWindow(Database& db, ExcelExport& excel, QWidget* parent)
    : QDialog(parent), m_db(db), m_excel(excel)
{
    setObjectName(u"Form18"_qs);
    setWindowTitle(kCaption);
    // CustomizeWindowHint clears the default decorations, so the window keeps only its title and
    // close button and has no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    m_kindBox = new QGroupBox(u"Вид продукции"_qs, this);
    // Object names such as this one are what RolePolicy::reportsDisabled lists; renaming a control
    // silently drops it from the role restrictions.
    m_kindBox->setObjectName(u"RadioGroup1"_qs);
    m_kind = new QButtonGroup(this);
    auto* kindLayout = new QVBoxLayout(m_kindBox);
    const QStringList kinds = {u"Все"_qs, u"Готовая продукция"_qs, u"Заготовки"_qs};
    for (int i = 0; i < kinds.size(); ++i) {
        auto* b = new QRadioButton(kinds[i], m_kindBox);
        b->setObjectName(u"RadioGroup1Item%1"_qs.arg(i));
        // The button id is the index in the list, and kind() and setKind() treat that id as the
        // ProductKind value, so the order of the list must follow the enum.
        m_kind->addButton(b, i);
        kindLayout->addWidget(b);
    }
    // Starting with "Все" checked keeps checkedId() from returning -1 before the operator picks a
    // kind.
    m_kind->button(0)->setChecked(true);

    auto* periodBox = new QGroupBox(u"Период отбора"_qs, this);
    auto* periodLayout = new QHBoxLayout(periodBox);
    const auto picker = [&](const QString& name, const QString& label) {
        auto* edit = new QDateEdit(periodBox);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(u"dd.MM.yyyy"_qs);
        auto* l = new QLabel(label, periodBox);
        // The buddy lets the label's mnemonic move focus to the date field.
        l->setBuddy(edit);
        edit->setAccessibleName(label);
        periodLayout->addWidget(l);
        periodLayout->addWidget(edit);
        return edit;
    };
    m_from = picker(u"DTPicker1"_qs, u"с"_qs);
    m_to = picker(u"DTPicker2"_qs, u"по"_qs);

    auto* layout = new QVBoxLayout(this);
    // The dialog takes its size from its contents and cannot be resized, which matches the
    // fixed-size window hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_kindBox);
    layout->addWidget(periodBox);
    const auto button = [&](const QString& name, const QString& text, auto command) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // With autoDefault off, no button becomes the dialog's default, so pressing Enter in a
        // date field starts neither a report nor the export.
        b->setAutoDefault(false);
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, guarded(command));
        return b;
    };
    using report::SummaryReport;
    button(u"Button4"_qs, u"Отчет по рабочим"_qs, [this] { runReport(SummaryReport::Workers); });
    button(u"Button2"_qs, u"Отчет по продукции"_qs, [this] { runReport(SummaryReport::Products); });
    button(u"Button1"_qs, u"Детальный отчет по рабочим"_qs, [this] { runReport(SummaryReport::WorkersDetailed); });
    button(u"Button3"_qs, u"Детальный отчет по продукции"_qs, [this] { runReport(SummaryReport::ProductsDetailed); });
    // The caption starts as "0 из 0" and is the place the export's row count shows, through
    // exportCaption.
    m_excelButton = button(u"Button6"_qs, kExcelCaption.arg(0).arg(0), [this] { exportToExcel(); });
    button(u"Button5"_qs, u"Выход"_qs, [this] { reject(); });

    // One preview, created once and reused for every report run.
    m_preview = new ReportPreview(this);
}

void SummaryReportsWindow::open(const QDate& today)
{
    setPeriod(report::defaultPeriod(today));
    showModal(this, parentWidget());
}

void SummaryReportsWindow::applyRole(const RolePolicy& policy)
{
    for (const QString& name : policy.reportsDisabled) {
        // findChild searches recursively, so names of buttons nested in group boxes match as well;
        // names that are not found are ignored.
        if (auto* w = findChild<QWidget*>(name))
            w->setEnabled(false);
    }
    if (policy.finishedProductsOnly) {
        setKind(report::ProductKind::Finished);
        m_kindBox->setEnabled(false);
    }
}

report::Period SummaryReportsWindow::period() const
{
    return report::Period{m_from->date(), m_to->date()};
}

void SummaryReportsWindow::setPeriod(const report::Period& period)
{
    m_from->setDate(period.from);
    m_to->setDate(period.to);
}

report::ProductKind SummaryReportsWindow::kind() const
{
    // If no button is checked, checkedId() is -1 and is clamped to 0, the first kind in the list.
    return report::ProductKind(std::max(0, m_kind->checkedId()));
}

void SummaryReportsWindow::setKind(report::ProductKind kind)
{
    m_kind->button(int(kind))->setChecked(true);
}

void SummaryReportsWindow::runReport(report::SummaryReport which)
{
    const report::Period p = period();
    const QString title = report::summaryReportTitle(which, p);
    std::shared_ptr<const report::ReportData> data;
    {
        WaitCursor wait;
        // The data is shared and const, so the preview can keep it alive after this method returns
        // while it lays out the remaining pages.
        data = std::make_shared<const report::ReportData>(report::loadSummaryReport(m_db, which, p, kind()));
    }
    // A month of the plant is a thousand pages and more: the preview shows
    // the first while it lays out the rest.
    m_preview->showLayout(report::summaryReportLayout(which), std::move(data), report::summaryReportParams(title),
                          title, ReportPreview::Zoom::PageWidth);
}

void SummaryReportsWindow::exportToExcel()
{
    // The cursor is an optional so it can be dropped while the workbook opens and set again while
    // the rows are written.
    std::optional<WaitCursor> wait(std::in_place);
    const report::ReportData data = report::loadOutputSheet(m_db, period(), kind());
    // The helper tells the operator itself why a workbook cannot be opened;
    // the cursor is back to normal by then.
    wait.reset();
    // A negative answer means no workbook is available, so nothing is written.
    if (m_excel.openExcelWorkbook(QString(), kExcelTitle) < 0)
        return;
    wait.emplace();
    // The loop keeps the event loop waiting; the count shows all the same.
    report::writeOutputSheet(data, sheetWriter(m_excel), exportCaption(m_excelButton, CaptionRefresh::RepaintOnly));
    // Excel becomes visible only after every row has been written.
    m_excel.showExcel(true);
}

} // namespace tabel
