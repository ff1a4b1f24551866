#pragma once

#include "reports/page_model.h"

#include <QDialog>

#include <memory>

class QPrinter;
class QPrintPreviewWidget;

namespace tabel {

// The preview of a laid-out report: opens maximised, shows the pages as
// they will be printed, prints them on any printer and saves them as PDF.
// The pages are drawn from the model as it is; nothing is laid out again.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class Zoom { PageWidth, WholePage };

    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Shows `model` modally; `title` names the window and the PDF file.
    void showReport(report::PageModel model, const QString& title, Zoom zoom);

    const report::PageModel& model() const { return m_model; }
    QPrintPreviewWidget* previewWidget() const { return m_view; }
    Zoom zoom() const { return m_zoom; }

    // What the two commands do once the operator has chosen.
    bool printTo(QPrinter& printer);
    bool saveAs(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showFirstPageTop();
    void print();
    void savePdf();
    void prepare(QPrinter* printer);

    report::PageModel m_model;
    QString m_title;
    Zoom m_zoom = Zoom::PageWidth;
    bool m_startAtTop = false;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_view = nullptr;
};

} // namespace tabel
