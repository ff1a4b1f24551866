/*
 * Defines the colours shared by the month windows and builds two callbacks used while writing a
 * sheet. One passes each cell to ExcelExport::writeExcelCell with a fixed first argument of 1. The
 * other shows the progress in a button's caption.
 */
#include "timesheet/month_window_parts.h"

#include "reports/excel_export.h"

#include <QCoreApplication>
#include <QPushButton>

namespace tabel {

QColor month_look::weekend()
{
    return QColor(Qt::red);
}

QColor month_look::silver()
{
    return QColor(192, 192, 192);
}

QColor month_look::paleGreen()
{
    return QColor(192, 220, 192);
}

std::optional<QColor> month_look::dayTitle(const DayColumn& day)
{
    if (!day.inMonth)
        return silver();
    if (day.weekend)
        return weekend();
    return std::nullopt;
}

SheetCellWriter excelCellWriter(ExcelExport& excel)
{
    return [&excel](int column, int row, const QString& text, bool asText, bool autoFit, bool bold) {
        excel.writeExcelCell(1, column, row, text, asText, autoFit, bold);
    };
}

SheetRowProgress excelButtonProgress(QPushButton* button)
{
    return [button](int done, int total) {
        button->setText(u"Excel (%1 из %2)"_qs.arg(done).arg(total));
        // Excluding user input lets the new caption repaint during the export while clicks wait
        // until it ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

} // namespace tabel
