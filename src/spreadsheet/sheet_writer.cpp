/*
 * Adapters that turn a SheetWriter call into a write on the first sheet. The XlsxBook one skips
 * empty text and ignores a refused cell, while the WorkbookExport one lets ExportError reach the
 * caller.
 */
#include "spreadsheet/sheet_writer.h"

#include "spreadsheet/workbook_export.h"
#include "spreadsheet/xlsx_book.h"

namespace tabel {

SheetWriter sheetWriter(XlsxBook& book)
{
    return [&book](int column, int row, const QString& text, CellFormat format) {
        if (text.isEmpty())
            return;
        book.setCell(column, row, text, format.asText, format.bold);
        if (format.autoFit)
            book.autoFitColumn(column);
    };
}

SheetWriter sheetWriter(WorkbookExport& book)
{
    return [&book](int column, int row, const QString& text, CellFormat format) {
        book.writeCell(1, column, row, text, format.asText, format.autoFit, format.bold);
    };
}

} // namespace tabel
