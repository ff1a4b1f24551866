/*
 * Shows a PageModel as a scrolled column of pages at one dpi. Each page is drawn to an image by
 * PageImages and cached in m_drawn, which holds at most kKeepDrawn images. In the fit modes the
 * dpi is recomputed whenever the model changes or the view is resized; CustomZoom keeps the dpi.
 * The current page is the one under the middle of the view, and currentPageChanged fires whenever
 * that changes. After each paint, drawAhead() is queued once to draw the pages next to the view.
 */
#include "reports/page_view.h"

#include "reports/page_painter.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tabel {

namespace {

constexpr int kGap = 12;       // dots between pages and around them
constexpr int kMinDpi = 12;    // a page about a thumb wide
constexpr int kMaxDpi = 600;
constexpr qreal kZoomStep = 1.25;
// Drawn pages kept besides those in view; at the page width of a wide
// screen one page is about ten megabytes.
constexpr std::size_t kKeepDrawn = 6;

} // namespace

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // The viewport is marked opaque because paintEvent fills all of it before drawing the pages.
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

PageView::~PageView() = default;

void PageView::setModel(const report::PageModel* model)
{
    m_model = model;
    m_drawn.clear();
    // With m_images reset, the next setDpi rebuilds everything even when the dpi has not changed,
    // because its early return needs m_images to exist.
    m_images.reset();
    m_lastCurrent = 0;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    if (m_mode != CustomZoom)
        setDpi(fittingDpi());
    updateScrollBars();
    viewport()->update();
}

// Used when the model grows while it is shown: images already drawn are kept, and only the scroll
// range and the current page are refreshed.
void PageView::pagesAdded()
{
    updateScrollBars();
    viewport()->update();
    Q_EMIT currentPageChanged(currentPage());
}

int PageView::pageCount() const
{
    return m_model ? int(m_model->pages.size()) : 0;
}

QSize PageView::pageSize() const
{
    // An A4 portrait sheet (210 × 297 mm) is used when there is no model or its paper size is
    // empty.
    const QSizeF paper = m_model && !m_model->paper.isEmpty() ? m_model->paper : QSizeF(210, 297);
    const qreal k = zoomFactor();
    return QSize(qCeil(paper.width() * k), qCeil(paper.height() * k));
}

int PageView::pageTop(int index) const
{
    // For example, with a page 1000 dots high, the page at index 1 starts at 12 + 1012 = 1024.
    return kGap + index * (pageSize().height() + kGap);
}

int PageView::fittingDpi() const
{
    const QSizeF paper = m_model && !m_model->paper.isEmpty() ? m_model->paper : QSizeF(210, 297);
    // The vertical scroll bar is always there for a long report; fitting
    // the width as if it were not would make it come and go.
    int width = viewport()->width();
    if (!verticalScrollBar()->isVisible() && verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width -= verticalScrollBar()->sizeHint().width();
    // For example, a viewport 1000 dots wide with its scroll bar already showing gives (1000 − 24)
    // / 210 × 25.4 ≈ 118.05, which the floor below turns into 118 dpi.
    const qreal byWidth = (width - 2 * kGap) / paper.width() * 25.4;
    qreal dpi = byWidth;
    if (m_mode == FitInView)
        dpi = std::min(byWidth, (viewport()->height() - 2 * kGap) / paper.height() * 25.4);
    return std::clamp(int(std::floor(dpi)), kMinDpi, kMaxDpi);
}

void PageView::setDpi(int dpi)
{
    dpi = std::clamp(dpi, kMinDpi, kMaxDpi);
    if (dpi == m_dpi && m_images)
        return;
    // The same place of the same page stays at the top of the view.
    const int step = pageSize().height() + kGap;
    // The position is kept in pages. For example, a value of 1536 with a step of 1024 is 1.5,
    // halfway down the second page, and it is multiplied by the new step afterwards.
    const qreal at = step > 0 ? qreal(verticalScrollBar()->value()) / step : 0;
    // The horizontal position is kept as a fraction of the maximum. It is centred (0.5) when there
    // was nothing to scroll.
    const qreal across = horizontalScrollBar()->maximum() > 0
                             ? qreal(horizontalScrollBar()->value()) / horizontalScrollBar()->maximum()
                             : 0.5;
    m_dpi = dpi;
    // A new PageImages is needed because its dpi is fixed when it is constructed; all cached
    // images are dropped with it.
    m_images = std::make_unique<report::PageImages>(m_dpi);
    m_drawn.clear();
    updateScrollBars();
    verticalScrollBar()->setValue(qRound(at * (pageSize().height() + kGap)));
    horizontalScrollBar()->setValue(qRound(across * horizontalScrollBar()->maximum()));
    viewport()->update();
}

void PageView::fitToWidth()
{
    m_mode = FitToWidth;
    setDpi(fittingDpi());
}

void PageView::fitInView()
{
    m_mode = FitInView;
    setDpi(fittingDpi());
}

void PageView::zoomIn()
{
    m_mode = CustomZoom;
    // The ±1 guarantees that every zoom step changes the dpi by at least one before it is clamped.
    setDpi(std::max(m_dpi + 1, qRound(m_dpi * kZoomStep)));
}

void PageView::zoomOut()
{
    m_mode = CustomZoom;
    setDpi(std::min(m_dpi - 1, qRound(m_dpi / kZoomStep)));
}

void PageView::updateScrollBars()
{
    const QSize page = pageSize();
    const int height = kGap + pageCount() * (page.height() + kGap);
    const int width = page.width() + 2 * kGap;
    // The scroll range is the height of all pages and gaps minus what the viewport shows; it is 0
    // when everything fits.
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(20, page.height() / 20));
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
}

int PageView::currentPage() const
{
    if (pageCount() == 0)
        return 0;
    const int step = pageSize().height() + kGap;
    // For example, with a step of 1024, a value of 0 and a viewport 600 high, the middle is 300,
    // which is page 1.
    const int middle = verticalScrollBar()->value() + viewport()->height() / 2;
    return std::clamp(middle / std::max(1, step) + 1, 1, pageCount());
}

void PageView::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    page = std::clamp(page, 1, pageCount());
    // Subtracting kGap puts the gap above the page at the top of the view; for page 1 the value is
    // 0.
    verticalScrollBar()->setValue(pageTop(page - 1) - kGap);
}

void PageView::scrollContentsBy(int, int)
{
    // dx and dy are not used because paintEvent reads the scroll bar values itself.
    viewport()->update();
    const int now = currentPage();
    if (now != m_lastCurrent) {
        m_lastCurrent = now;
        Q_EMIT currentPageChanged(now);
    }
}

void PageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_mode != CustomZoom)
        setDpi(fittingDpi());
    updateScrollBars();
}

const QImage& PageView::image(int index)
{
    auto it = m_drawn.find(index);
    if (it != m_drawn.end())
        return it->second;
    if (!m_images)
        m_images = std::make_unique<report::PageImages>(m_dpi);
    // Forget the drawn pages farthest from this one.
    while (m_drawn.size() >= kKeepDrawn) {
        auto first = m_drawn.begin(), last = std::prev(m_drawn.end());
        // The end key farther from index is dropped. For example, with 3..8 cached and index 10, 7
        // > −2, so 3 goes; when the distances are equal, the last key goes.
        m_drawn.erase(index - first->first > last->first - index ? first : last);
    }
    // Callers pass only indexes below pageCount(), which is 0 without a model, so m_model is set
    // whenever this line runs.
    return m_drawn.emplace(index, m_images->render(m_model->pages[index], m_model->paper)).first->second;
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (pageCount() == 0)
        return;
    const QSize page = pageSize();
    const int step = page.height() + kGap;
    const int top = verticalScrollBar()->value();
    // A page narrower than the viewport is centred; a wider one follows the horizontal scroll bar.
    const int x = page.width() + 2 * kGap <= viewport()->width() ? (viewport()->width() - page.width()) / 2
                                                                   : kGap - horizontalScrollBar()->value();
    const int first = std::max(0, (top - kGap) / step);
    for (int i = first; i < pageCount() && pageTop(i) < top + viewport()->height(); ++i) {
        const QRect where(x, pageTop(i) - top, page.width(), page.height());
        painter.fillRect(where.translated(3, 3), palette().color(QPalette::Shadow));
        painter.drawImage(where.topLeft(), image(i));
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawRect(where.adjusted(-1, -1, 0, 0));
    }
    // The flag lets only one zero-delay call wait at a time, however many paints happen before it
    // runs.
    if (!m_aheadQueued) {
        m_aheadQueued = true;
        QTimer::singleShot(0, this, [this] { drawAhead(); });
    }
}

// The pages just before and after the view are drawn while the operator
// reads, so paging on shows them at once.
void PageView::drawAhead()
{
    m_aheadQueued = false;
    if (pageCount() == 0)
        return;
    const int step = pageSize().height() + kGap;
    const int top = verticalScrollBar()->value();
    const int first = std::max(0, (top - kGap) / step);
    const int last = std::min(pageCount() - 1, (top + viewport()->height()) / step);
    // The page after the view is drawn first, then the one before it; each one may push an older
    // image out of the cache.
    for (int i : {last + 1, first - 1}) {
        if (i >= 0 && i < pageCount() && !m_drawn.count(i))
            image(i);
    }
}

} // namespace tabel
