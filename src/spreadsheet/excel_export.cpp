/*
 * Each operation forwards to a WorkbookExport, catches its ExportError, shows every notice as an
 * error message and returns -1, otherwise 1. A successful save hands its path to openSaved, which
 * uses the injected opener or the desktop's and tells the operator when nothing opened it. The
 * free functions build callbacks: cells into sheet 1, and progress into a button caption.
 */
#include "spreadsheet/excel_export.h"

#include "widgets/messages.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QUrl>

namespace tabel {

namespace {

const QString kNotOpened = u"Файл сохранён: %1\nПрограмма, которая могла бы его открыть, не найдена."_qs;
const QString kNotOpenedCaption = u"Excel"_qs;

bool openWithDesktop(const QString& path)
{
    // Without a GUI application there is no desktop to ask, so false leads to the not-found
    // notice.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

int told(const ExportError& e)
{
    // Notices are shown in order, so a folder that cannot be used gives two messages.
    for (const ExportNotice& n : e.notices())
        msg::error(n.text, n.caption);
    return -1;
}

} // namespace

ExcelExport::ExcelExport() = default;
ExcelExport::~ExcelExport() = default;

int ExcelExport::openExcelWorkbook(const QString& fileName, const QString& title)
{
    try {
        m_book.open(fileName, title);
    } catch (const ExportError& e) {
        return told(e);
    }
    return 1;
}

int ExcelExport::showExcel(bool visible)
{
    if (!visible)
        return 1;
    QString saved;
    try {
        saved = m_book.save();
    } catch (const ExportError& e) {
        return told(e);
    }
    // Empty when no workbook is open or nothing was written since the last save, so nothing is
    // opened.
    if (!saved.isEmpty())
        openSaved(saved);
    return 1;
}

int ExcelExport::writeExcelCell(int sheet, int column, int row, const QString& text, bool asText, bool autoFit,
                                bool bold)
{
    try {
        m_book.writeCell(sheet, column, row, text, asText, autoFit, bold);
    } catch (const ExportError& e) {
        return told(e);
    }
    return 1;
}

int ExcelExport::run(const std::function<void(WorkbookExport& book)>& write)
{
    try {
        write(m_book);
    } catch (const ExportError& e) {
        // Dropping the half-written workbook keeps a later showExcel from saving it.
        m_book.discard();
        return told(e);
    }
    return showExcel(true);
}

void ExcelExport::openSaved(const QString& path)
{
    if (qEnvironmentVariable("TABEL_NO_OPEN") == u"1"_qs)
        return;
    const bool opened = m_opener ? m_opener(path) : openWithDesktop(path);
    if (!opened)
        msg::information(kNotOpened.arg(QDir::toNativeSeparators(path)), kNotOpenedCaption);
}

SheetWriter sheetWriter(ExcelExport& excel)
{
    return [&excel](int column, int row, const QString& text, CellFormat format) {
        // The -1 from a failed cell is ignored, so writing goes on with the next cell; excel must
        // outlive the returned writer.
        excel.writeExcelCell(1, column, row, text, format.asText, format.autoFit, format.bold);
    };
}

SheetProgress exportCaption(QPushButton* button, CaptionRefresh refresh)
{
    return [button, refresh](int done, int total) {
        const QString of = total == kUnknownTotal ? u"..."_qs : QString::number(total);
        button->setText(u"Excel (%1 из %2)"_qs.arg(done).arg(of));
        if (refresh == CaptionRefresh::ProcessEvents)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        else
            button->repaint();
    };
}

} // namespace tabel
