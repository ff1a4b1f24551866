#pragma once

#include "reports/page_model.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <map>
#include <memory>

namespace tabel {

namespace report {
class PageImages;
}

// Laid-out pages one under the other, as on a desk. Only the pages in view
// and their neighbours are drawn, at the zoom in use, and only a few drawn
// pages are kept: a report of a thousand pages costs what a few pages cost.
// Pages may still arrive while the operator reads the first ones.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum ZoomMode { FitToWidth, FitInView, CustomZoom };

    explicit PageView(QWidget* parent = nullptr);
    ~PageView() override;

    // The pages to show; the view reads `model` until the next call, and
    // pagesAdded() says when more of its pages are there.
    void setModel(const report::PageModel* model);
    void pagesAdded();

    ZoomMode zoomMode() const { return m_mode; }
    void fitToWidth();
    void fitInView();
    void zoomIn();
    void zoomOut();
    // Screen dots per millimetre of paper at the zoom in use.
    qreal zoomFactor() const { return m_dpi / 25.4; }

    // 1-based; the page at the middle of the view.
    int currentPage() const;
    int pageCount() const;
    // Brings the top of the page into view.
    void setCurrentPage(int page);

Q_SIGNALS:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void setDpi(int dpi);
    int fittingDpi() const;
    void updateScrollBars();
    QSize pageSize() const; // in dots at the zoom in use
    int pageTop(int index) const;
    const QImage& image(int index);
    void drawAhead();

    const report::PageModel* m_model = nullptr;
    ZoomMode m_mode = FitToWidth;
    int m_dpi = 96;
    std::unique_ptr<report::PageImages> m_images;
    std::map<int, QImage> m_drawn; // by page index, at m_dpi
    int m_lastCurrent = 0;
    bool m_aheadQueued = false;
};

} // namespace tabel
