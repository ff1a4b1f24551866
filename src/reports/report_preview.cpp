/*
 * A modal preview that either shows a finished page model or lays a report out on a worker thread
 * while showing pages as they arrive. In the threaded path the worker pushes pages into a shared
 * Job under its mutex and writes progress into atomics. A timer on the window thread moves those
 * pages into m_model every few tens of milliseconds. The layout counts as unfinished exactly while
 * m_job is set, so only stopLayout, which clears it, turns the window to finished. Printing and
 * PDF export read m_model directly and stay disabled until then.
 */
#include "reports/report_preview.h"

#include "reports/page_painter.h"
#include "reports/page_view.h"
#include "widgets/guard.h"
#include "widgets/messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutex>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <atomic>

namespace tabel {

namespace {

const QString kSavePdfCaption = u"Сохранить в PDF"_qs;
const QString kPdfFilter = u"PDF (*.pdf)"_qs;
const QString kPdfFailed = u"Не удалось сохранить PDF:\n%1\n%2"_qs;
const QString kPrintFailed = u"Не удалось напечатать отчет."_qs;
const QString kPageOf = u"Страница %1 из %2"_qs;
const QString kPagesSoFar = u"Страница %1 из %2…"_qs;
const QString kLayingOut = u"Подготовка отчета: %p%"_qs;

// How often the window takes the pages laid out meanwhile.
constexpr int kPollMs = 40;

} // namespace

// What the layout thread and the window share: pages done and not yet
// taken, how far the rows are, and the operator's stop.
struct ReportPreview::Job {
    // Guards only the page list; the counters and flags beside it are atomics read without the
    // lock.
    QMutex mutex;
    // Pages the thread has produced but the window has not yet moved into its model; takePages
    // swaps it out empty on each poll.
    QList<report::Page> pages;
    std::atomic<int> rowsDone{0};
    std::atomic<int> rowsTotal{0};
    // Set by the window; the thread sees it through the progress callback, whose false return asks
    // the layout to stop.
    std::atomic<bool> stop{false};
    // Written by the thread only after layOutPages has returned, so after its last page is queued.
    std::atomic<bool> finished{false};
};

ReportPreview::ReportPreview(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"ReportPreview"_qs);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_view = new PageView(this);
    m_view->setObjectName(u"PreviewPages"_qs);

    m_bar = new QToolBar(this);
    // Each action gets an object name so setLaidOut can find Print and Save PDF again; an empty
    // key sequence leaves an action without a shortcut.
    const auto add = [&](const QString& name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = m_bar->addAction(text);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, guarded(slot));
        return a;
    };
    add(u"PrintAction"_qs, u"Печать…"_qs, QKeySequence::Print, [this] { print(); });
    add(u"SavePdfAction"_qs, u"Сохранить в PDF…"_qs, QKeySequence::Save, [this] { savePdf(); });
    m_bar->addSeparator();
    add(u"FitWidthAction"_qs, u"По ширине"_qs, {}, [this] { m_view->fitToWidth(); });
    add(u"FitPageAction"_qs, u"Страница целиком"_qs, {}, [this] { m_view->fitInView(); });
    add(u"ZoomInAction"_qs, u"Крупнее"_qs, QKeySequence::ZoomIn, [this] { m_view->zoomIn(); });
    add(u"ZoomOutAction"_qs, u"Мельче"_qs, QKeySequence::ZoomOut, [this] { m_view->zoomOut(); });
    m_bar->addSeparator();
    add(u"PreviousPageAction"_qs, u"Предыдущая страница"_qs, QKeySequence::MoveToPreviousPage,
        [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    add(u"NextPageAction"_qs, u"Следующая страница"_qs, QKeySequence::MoveToNextPage,
        [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    m_bar->addSeparator();
    m_pageLabel = new QLabel(m_bar);
    m_pageLabel->setObjectName(u"PageLabel"_qs);
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    m_bar->addWidget(m_pageLabel);
    m_bar->addSeparator();
    add(u"CloseAction"_qs, u"Закрыть"_qs, {}, [this] { reject(); });

    // Shown only while a long report is laid out.
    auto* progressBar = new QWidget(this);
    // The panel is kept in no member; setLaidOut finds it again by this object name.
    progressBar->setObjectName(u"LayoutPanel"_qs);
    m_progress = new QProgressBar(progressBar);
    m_progress->setObjectName(u"LayoutProgress"_qs);
    m_progress->setFormat(kLayingOut);
    m_cancel = new QPushButton(u"Отмена"_qs, progressBar);
    m_cancel->setObjectName(u"CancelButton"_qs);
    // Keeps the button from becoming the dialog's default, so pressing Enter in the preview does
    // not cancel the layout.
    m_cancel->setAutoDefault(false);
    // Cancel ends the modal loop just as Close does; showLayout then stops and joins the thread
    // once exec returns.
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    auto* progressLayout = new QHBoxLayout(progressBar);
    progressLayout->setContentsMargins(6, 3, 6, 3);
    progressLayout->addWidget(m_progress, 1);
    progressLayout->addWidget(m_cancel);
    progressBar->hide();

    // The timer runs on the window thread, so every model and view change in takePages happens
    // there; only showLayout starts it.
    m_poll = new QTimer(this);
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, [this] { takePages(); });
    connect(m_view, &PageView::currentPageChanged, this, [this] { showPageNumber(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_view, 1);
    layout->addWidget(progressBar);
}

ReportPreview::~ReportPreview()
{
    // A thread still running is joined here, since destroying a running QThread is an error.
    stopLayout();
}

void ReportPreview::present(const QString& title, Zoom zoom)
{
    m_title = title.trimmed();
    m_zoom = zoom;
    setWindowTitle(m_title.isEmpty() ? u"Предварительный просмотр"_qs : m_title);
    // The view keeps a pointer to m_model, so the model must stay in place while shown; both
    // callers detach the view before clearing the pages.
    m_view->setModel(&m_model);
    if (zoom == Zoom::WholePage)
        m_view->fitInView();
    else
        m_view->fitToWidth();
    m_view->setCurrentPage(1);
    showPageNumber();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void ReportPreview::showReport(report::PageModel model, const QString& title, Zoom zoom)
{
    // Any earlier layout is stopped first so its thread cannot keep feeding a model that is being
    // replaced.
    stopLayout();
    m_model = std::move(model);
    // With no job isLaidOut is already true; this call enables Print and Save PDF and hides the
    // progress panel.
    setLaidOut(true);
    present(title, zoom);
    exec();
    // Detached before the pages are cleared so the view never paints freed pages; clearing
    // releases the pages' memory.
    m_view->setModel(nullptr);
    m_model.pages.clear();
}

void ReportPreview::showLayout(report::Layout layout, std::shared_ptr<const report::ReportData> data,
                               QVariantMap params, const QString& title, Zoom zoom)
{
    stopLayout();
    // The model starts without pages; takePages appends them as the thread delivers.
    m_model = report::emptyModel(layout);
    // The thread's lambda holds its own copy of the pointer, so the job outlives stopLayout
    // resetting m_job.
    auto job = std::make_shared<Job>();
    m_job = job;
    m_thread = QThread::create([job, layout = std::move(layout), data = std::move(data), params = std::move(params)] {
        report::layOutPages(
            layout, *data, params,
            [&job](report::Page&& page) {
                // Held only for the append; the window holds it only for a swap, so neither side
                // waits long.
                QMutexLocker lock(&job->mutex);
                job->pages << std::move(page);
            },
            [&job](int done, int total) {
                job->rowsDone = done;
                job->rowsTotal = total;
                // The stop flag reaches the layout only through this return, once per progress
                // call; a stop set between calls waits for the next one.
                return !job->stop;
            });
        // Set whether the layout ran to its end or stopped early.
        job->finished = true;
    });
    m_thread->start();
    // Must come after m_job is set: present's showPageNumber checks isLaidOut, which is false only
    // while a job exists, so the label shows the "so far" text.
    setLaidOut(false);
    present(title, zoom);
    m_poll->start();
    exec();
    // Reached when the window closes; on an unfinished layout this raises stop and waits for the
    // thread.
    stopLayout();
    m_view->setModel(nullptr);
    m_model.pages.clear();
}

void ReportPreview::takePages()
{
    if (!m_job)
        return;
    // Were finished read after the swap, the thread could queue its last page and set the flag in
    // between, and that page would be dropped with the job.
    const bool finished = m_job->finished; // before the pages: none may come after
    QList<report::Page> pages;
    {
        QMutexLocker lock(&m_job->mutex);
        pages.swap(m_job->pages);
    }
    if (!pages.isEmpty()) {
        // Appended in the order the thread produced them, so page numbers stay in sequence.
        m_model.pages.append(std::move(pages));
        m_view->pagesAdded();
    }
    // A total of 0 would make the range 0..0, which QProgressBar draws as a busy indicator; the
    // floor of 1 keeps a plain bar.
    m_progress->setMaximum(std::max(1, int(m_job->rowsTotal)));
    m_progress->setValue(m_job->rowsDone);
    if (finished) {
        // Clears m_job, so isLaidOut is true before setLaidOut and the page label use it.
        stopLayout();
        setLaidOut(true);
        showPageNumber();
        Q_EMIT laidOut();
    } else {
        showPageNumber();
    }
}

// Stops the layout thread, if any, and waits for it.
void ReportPreview::stopLayout()
{
    // Stopped first so no poll runs while the job is torn down.
    m_poll->stop();
    if (m_job)
        m_job->stop = true;
    if (m_thread) {
        // Blocks the window thread until layOutPages returns, which may take until its next
        // progress call.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_job.reset();
}

void ReportPreview::setLaidOut(bool done)
{
    for (const QString& name : {u"PrintAction"_qs, u"SavePdfAction"_qs}) {
        if (auto* a = m_bar->findChild<QAction*>(name))
            a->setEnabled(done);
    }
    if (auto* panel = findChild<QWidget*>(u"LayoutPanel"_qs))
        panel->setVisible(!done);
    // A new layout resets the bar to an empty 0..1 range; takePages sets the real maximum.
    if (!done) {
        m_progress->setRange(0, 1);
        m_progress->setValue(0);
    }
}

void ReportPreview::showPageNumber()
{
    const int count = int(m_model.pages.size());
    // With no pages the current page shows as 0, so the label reads page 0 of 0; during layout,
    // page 3 of 12 pages is followed by an ellipsis.
    m_pageLabel->setText((isLaidOut() ? kPageOf : kPagesSoFar).arg(count ? m_view->currentPage() : 0).arg(count));
}

// Closing the window while the report is laid out stops the layout; the
// close waits only for the row the layout is at.
void ReportPreview::closeEvent(QCloseEvent* event)
{
    // Only raises the flag; the join happens in stopLayout after exec has returned.
    if (m_job)
        m_job->stop = true;
    QDialog::closeEvent(event);
}

bool ReportPreview::printTo(QPrinter& printer)
{
    printer.setFullPage(true);
    return report::paintModel(m_model, printer);
}

bool ReportPreview::saveAs(const QString& path)
{
    // writePdf returns an empty string on success and the failure's text otherwise.
    const QString reason = report::writePdf(m_model, path, m_title);
    if (reason.isEmpty())
        return true;
    msg::error(kPdfFailed.arg(QDir::toNativeSeparators(path), reason));
    return false;
}

void ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    report::setUpDevice(m_model, printer);
    printer.setDocName(m_title);
    QPrintDialog dialog(&printer, this);
    // Lets the operator print to a file from the print dialog.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!printTo(printer))
        msg::error(kPrintFailed);
}

void ReportPreview::savePdf()
{
    // Falls back to the home folder when the documents folder is unknown or missing.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    QString name = m_title.isEmpty() ? u"Отчет"_qs : m_title;
    // Control characters and the characters Windows forbids in file names become underscores, so a
    // title "А/Б" suggests "А_Б.pdf".
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || u"/\\:*?\"<>|"_qs.contains(c))
            c = u'_';
    }
    QString path = QFileDialog::getSaveFileName(this, kSavePdfCaption, QDir(folder).filePath(name + u".pdf"_qs), kPdfFilter);
    if (path.isEmpty())
        return;
    // The check ignores case, so "report.PDF" keeps its name while "report" becomes "report.pdf".
    if (!path.endsWith(u".pdf"_qs, Qt::CaseInsensitive))
        path += u".pdf"_qs;
    saveAs(path);
}

} // namespace tabel
