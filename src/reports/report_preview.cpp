#include "reports/report_preview.h"

#include "reports/page_painter.h"
#include "widgets/guard.h"
#include "widgets/messages.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsView>
#include <QScrollBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace tabel {

namespace {

const QString kSavePdfCaption = u"Сохранить в PDF"_qs;
const QString kPdfFilter = u"PDF (*.pdf)"_qs;
const QString kPdfFailed = u"Не удалось сохранить PDF:\n%1\n%2"_qs;
const QString kPrintFailed = u"Не удалось напечатать отчет."_qs;

} // namespace

ReportPreview::ReportPreview(QWidget* parent)
    : QDialog(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(u"ReportPreview"_qs);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_printer->setFullPage(true);
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(u"PreviewPages"_qs);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { prepare(p); });
    if (auto* pages = m_view->findChild<QGraphicsView*>()) {
        connect(pages->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { m_startAtTop = false; });
    }

    auto* bar = new QToolBar(this);
    const auto add = [&](const QString& name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this] { m_startAtTop = false; });
        connect(a, &QAction::triggered, this, guarded(slot));
        return a;
    };
    add(u"PrintAction"_qs, u"Печать…"_qs, QKeySequence::Print, [this] { print(); });
    add(u"SavePdfAction"_qs, u"Сохранить в PDF…"_qs, QKeySequence::Save, [this] { savePdf(); });
    bar->addSeparator();
    add(u"FitWidthAction"_qs, u"По ширине"_qs, {}, [this] { m_view->fitToWidth(); });
    add(u"FitPageAction"_qs, u"Страница целиком"_qs, {}, [this] { m_view->fitInView(); });
    add(u"ZoomInAction"_qs, u"Крупнее"_qs, QKeySequence::ZoomIn, [this] { m_view->zoomIn(); });
    add(u"ZoomOutAction"_qs, u"Мельче"_qs, QKeySequence::ZoomOut, [this] { m_view->zoomOut(); });
    bar->addSeparator();
    add(u"PreviousPageAction"_qs, u"Предыдущая страница"_qs, QKeySequence::MoveToPreviousPage,
        [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    add(u"NextPageAction"_qs, u"Следующая страница"_qs, QKeySequence::MoveToNextPage,
        [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    bar->addSeparator();
    add(u"CloseAction"_qs, u"Закрыть"_qs, {}, [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
}

ReportPreview::~ReportPreview() = default;

// The fit follows the window to its maximised size once the window manager
// has made it so, and a new fit keeps the middle of the view where it was;
// going to a page only brings its middle into view. Until the operator
// moves, every resize takes the view back to the top of the first page.
void ReportPreview::showFirstPageTop()
{
    QTimer::singleShot(0, this, [this] {
        if (!m_startAtTop)
            return;
        m_view->setCurrentPage(1);
        if (auto* pages = m_view->findChild<QGraphicsView*>())
            pages->verticalScrollBar()->setValue(pages->verticalScrollBar()->minimum());
    });
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    showFirstPageTop();
}

void ReportPreview::showReport(report::PageModel model, const QString& title, Zoom zoom)
{
    m_model = std::move(model);
    m_title = title.trimmed();
    m_zoom = zoom;
    setWindowTitle(m_title.isEmpty() ? u"Предварительный просмотр"_qs : m_title);
    report::setUpDevice(m_model, *m_printer);
    m_view->updatePreview();
    m_view->setCurrentPage(1);
    if (zoom == Zoom::WholePage)
        m_view->fitInView();
    else
        m_view->fitToWidth();
    setWindowState(windowState() | Qt::WindowMaximized);
    m_startAtTop = true;
    showFirstPageTop();
    exec();
}

void ReportPreview::prepare(QPrinter* printer)
{
    report::paintModel(m_model, *printer);
}

bool ReportPreview::printTo(QPrinter& printer)
{
    printer.setFullPage(true);
    return report::paintModel(m_model, printer);
}

bool ReportPreview::saveAs(const QString& path)
{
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
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!printTo(printer))
        msg::error(kPrintFailed);
}

void ReportPreview::savePdf()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    QString name = m_title.isEmpty() ? u"Отчет"_qs : m_title;
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || u"/\\:*?\"<>|"_qs.contains(c))
            c = u'_';
    }
    QString path = QFileDialog::getSaveFileName(this, kSavePdfCaption, QDir(folder).filePath(name + u".pdf"_qs), kPdfFilter);
    if (path.isEmpty())
        return;
    if (!path.endsWith(u".pdf"_qs, Qt::CaseInsensitive))
        path += u".pdf"_qs;
    saveAs(path);
}

} // namespace tabel
