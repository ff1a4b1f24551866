#pragma once

#include <QString>

#include <functional>

namespace tabel {

class WorkbookExport;
class XlsxBook;

// Every sheet the program exports (month sheets, reports, lists) is written
// cell by cell through one writer, so the same layout code fills a workbook
// in memory for the command-line tool and the window's export alike.

// How one cell is written.
struct CellFormat {
    // Keeps the text exactly as passed (text format "@"); otherwise a text
    // that reads as a number becomes a number.
    bool asText = false;
    // Fits the column to the texts written into it so far.
    bool autoFit = false;
    bool bold = false;
};

// Writes one text into one cell of the first sheet (column and row from 1).
// An empty text leaves the cell alone.
using SheetWriter = std::function<void(int column, int row, const QString& text, CellFormat format)>;

// Rows written so far of the total; the total is kUnknownTotal where the
// sheet does not count its rows beforehand.
inline constexpr int kUnknownTotal = -1;
using SheetProgress = std::function<void(int done, int total)>;

// Into a workbook in memory (the command-line tool, tests).
SheetWriter sheetWriter(XlsxBook& book);
// Into the workbook a window's export is writing.
SheetWriter sheetWriter(WorkbookExport& book);

} // namespace tabel
