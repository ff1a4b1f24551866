#pragma once

#include <QList>
#include <QString>

#include <exception>
#include <memory>

namespace tabel {

class XlsxBook;

// One thing the operator is to read about a failed export.
struct ExportNotice {
    QString caption;
    QString text;
};

// A workbook step that failed. Carries what to tell, in order, in the
// program's own words; whoever runs the export decides how to tell it (a
// message box in the program, standard error in a command-line tool).
class ExportError : public std::exception {
public:
    explicit ExportError(QList<ExportNotice> notices);
    const QList<ExportNotice>& notices() const { return m_notices; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QList<ExportNotice> m_notices;
    QByteArray m_what;
};

// A new workbook written cell by cell and saved as .xlsx into the export
// folder. No widgets and no messages: every failure is an ExportError.
class WorkbookExport {
public:
    WorkbookExport();
    ~WorkbookExport();
    WorkbookExport(const WorkbookExport&) = delete;
    WorkbookExport& operator=(const WorkbookExport&) = delete;

    // Starts a new empty workbook with one worksheet, "Лист1", dropping any
    // previous one. The saved file is named after `title` (default
    // "Табель") and the moment it is saved. Existing workbooks cannot be
    // read, so a non-empty `fileName` is refused like a file that will not
    // open. Checks the export folder up front, so a command learns before
    // writing anything that its workbook could never be saved.
    void open(const QString& fileName, const QString& title = {});
    bool isOpen() const { return bool(m_book); }
    // Drops the workbook unsaved, as after a failed export.
    void discard();

    // Sheet, column and row are 1-based. An empty text changes nothing.
    // asText keeps the value exactly as passed (text format "@"); otherwise
    // a text that reads as a number becomes a number. autoFit fits the
    // column to the texts written into it so far; bold sets or clears bold.
    void writeCell(int sheet, int column, int row, const QString& text, bool asText = false,
                   bool autoFit = false, bool bold = false);

    // Saves what was written since the last save (or the new empty
    // workbook) and returns the file's full path; an empty path when there
    // is nothing to save.
    QString save();
    QString lastSavedFile() const { return m_lastSaved; }

    // TABEL_EXPORT_DIR when set, otherwise «Табель» in the user's documents.
    static QString exportFolder();

private:
    std::unique_ptr<XlsxBook> m_book;
    QString m_title;
    bool m_unsaved = false;
    QString m_lastSaved;
};

} // namespace tabel
