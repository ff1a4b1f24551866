#pragma once

#include "reports/page_model.h"
#include "reports/report_engine.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;
class QToolBar;

namespace tabel {

class PageView;

// The preview of a laid-out report: opens maximised, shows the pages as
// they will be printed, prints them on any printer and saves them as PDF.
// The pages are drawn from the model as it is; nothing is laid out again.
// A long report is laid out on another thread while the window shows its
// first pages, with the progress and a "Отмена" that stops it.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class Zoom { PageWidth, WholePage };

    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Shows `model` modally; `title` names the window and the PDF file.
    void showReport(report::PageModel model, const QString& title, Zoom zoom);
    // Lays `data` out by `layout` while showing it modally; the pages are
    // shown as they come. The pages are let go when the window closes.
    void showLayout(report::Layout layout, std::shared_ptr<const report::ReportData> data, QVariantMap params,
                    const QString& title, Zoom zoom);

    // The pages laid out so far; all of them once isLaidOut().
    const report::PageModel& model() const { return m_model; }
    bool isLaidOut() const { return !m_job; }
    PageView* previewWidget() const { return m_view; }
    Zoom zoom() const { return m_zoom; }

    // What the two commands do once the operator has chosen.
    bool printTo(QPrinter& printer);
    bool saveAs(const QString& path);

Q_SIGNALS:
    // Every page is there: printing and saving are open.
    void laidOut();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Job;
    void present(const QString& title, Zoom zoom);
    void takePages();
    void stopLayout();
    void setLaidOut(bool done);
    void showPageNumber();
    void print();
    void savePdf();

    report::PageModel m_model;
    QString m_title;
    Zoom m_zoom = Zoom::PageWidth;
    PageView* m_view = nullptr;
    QToolBar* m_bar = nullptr;
    QLabel* m_pageLabel = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer* m_poll = nullptr;
    std::shared_ptr<Job> m_job;
    QThread* m_thread = nullptr;
};

} // namespace tabel
