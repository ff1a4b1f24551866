#pragma once

#include "spreadsheet/sheet_writer.h"
#include "spreadsheet/workbook_export.h"

#include <QString>

#include <functional>

class QPushButton;

namespace tabel {

// The "Excel" commands' side of a workbook export: the workbook itself is
// WorkbookExport's; this tells the operator what failed and opens a saved
// file with the desktop's program for spreadsheets.
//
// Every operation returns 1 when done and -1 when it failed, in which case
// the operator has already been told why.
class ExcelExport {
public:
    // Opens a saved file for the operator; false when nothing could open it.
    using Opener = std::function<bool(const QString& path)>;

    ExcelExport();
    ~ExcelExport();
    ExcelExport(const ExcelExport&) = delete;
    ExcelExport& operator=(const ExcelExport&) = delete;

    // See WorkbookExport::open.
    int openExcelWorkbook(const QString& fileName, const QString& title = {});

    // true saves the workbook written since the last save (or the new empty
    // one) and opens the file. false has nothing to hide: a saved file is
    // the operator's. Before a workbook is open there is nothing to do.
    int showExcel(bool visible);

    // See WorkbookExport::writeCell.
    int writeExcelCell(int sheet, int column, int row, const QString& text,
                       bool asText = false, bool autoFit = false, bool bold = false);

    // Runs a whole export written against the workbook (it opens the
    // workbook itself), then shows the result. A failure anywhere is told
    // once and nothing is saved.
    int run(const std::function<void(WorkbookExport& book)>& write);

    // Full path of the file the last showExcel(true) saved; empty before.
    QString lastSavedFile() const { return m_book.lastSavedFile(); }

    static QString exportFolder() { return WorkbookExport::exportFolder(); }

    // Replaces the desktop's opener (tests). TABEL_NO_OPEN=1 skips opening
    // altogether, for headless runs.
    void setOpener(Opener opener) { m_opener = std::move(opener); }

private:
    void openSaved(const QString& path);

    WorkbookExport m_book;
    Opener m_opener;
};

// The sheet writers' cells into the first sheet of the open workbook, each
// through writeExcelCell: a cell that fails is told and the next one written.
SheetWriter sheetWriter(ExcelExport& excel);

// The rows written shown in the export button's caption: "Excel (k из N)",
// or "Excel (k из ...)" where the total is unknown. ProcessEvents also lets
// the window repaint and react during a long export; RepaintOnly redraws
// the button alone.
enum class CaptionRefresh { ProcessEvents, RepaintOnly };
SheetProgress exportCaption(QPushButton* button, CaptionRefresh refresh = CaptionRefresh::ProcessEvents);

} // namespace tabel
