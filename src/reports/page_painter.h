#pragma once

#include "reports/page_model.h"

#include <QImage>

#include <memory>

class QPainter;
class QPagedPaintDevice;

namespace tabel::report {

namespace detail {
class Fonts;
}

// Draws laid-out pages on any paged device: the preview, a printer or a
// PDF. The device's origin must be the paper's corner (a printer in full
// page mode, a PDF writer without margins); the model is never changed.
void paintPage(QPainter& painter, const Page& page, qreal dotsPerMm);
// Sets up the device for the model's paper and draws every page, a new
// device page for each. Returns false when the device cannot be painted on.
bool paintModel(const PageModel& model, QPagedPaintDevice& device);
// The page layout the model asks for: A4 in its orientation, no margins.
void setUpDevice(const PageModel& model, QPagedPaintDevice& device);

// Draws single pages onto images at one resolution, for a screen that
// shows a few pages of a long report at a time. What it learns about
// setting the report's texts is kept from page to page.
class PageImages {
public:
    // `dotsPerInch` is both the page's scale and the fonts' resolution, so
    // the texts come out at their size on paper.
    explicit PageImages(int dotsPerInch);
    ~PageImages();
    PageImages(const PageImages&) = delete;
    PageImages& operator=(const PageImages&) = delete;

    int dotsPerInch() const { return m_dpi; }
    // The page on white paper of `paper` millimetres.
    QImage render(const Page& page, const QSizeF& paper);

private:
    int m_dpi;
    QImage m_device; // what the fonts are measured against
    std::unique_ptr<detail::Fonts> m_fonts;
};

// Writes the model as a PDF at `path`. The file appears complete or not at
// all: it is written beside `path` and renamed when done. Returns an empty
// string when done, otherwise why not. Written through libharu
// (writeFastPdf) when its fonts are installed, else through Qt's writer.
QString writePdf(const PageModel& model, const QString& path, const QString& title = {});
// The same through Qt's PDF writer and this painter, as a print to a file
// comes out.
QString writeQtPdf(const PageModel& model, const QString& path, const QString& title = {});

} // namespace tabel::report
