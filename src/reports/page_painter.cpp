#include "reports/page_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace tabel::report {

namespace {

constexpr qreal kMmPerInch = 25.4;

QRectF scaled(const QRectF& r, qreal k)
{
    return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
}

} // namespace

void setUpDevice(const PageModel& model, QPagedPaintDevice& device)
{
    const QPageLayout layout(QPageSize(QPageSize::A4),
                             model.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    device.setPageLayout(layout);
}

void paintPage(QPainter& painter, const Page& page, qreal k)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const FillItem& f : page.fills)
        painter.fillRect(scaled(f.rect, k), QColor(QRgb(0xFF000000u | f.rgb)));
    for (const LineItem& l : page.lines) {
        QPen pen(Qt::black);
        pen.setWidthF(l.width * k);
        painter.setPen(pen);
        painter.drawLine(QLineF(l.line.p1() * k, l.line.p2() * k));
    }
    painter.setPen(Qt::black);
    // A small inner margin keeps texts off the cell's edges and the lines.
    const qreal pad = 0.6 * k;
    for (const TextItem& t : page.texts) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(t.pointSize);
        font.setBold(t.bold);
        painter.setFont(font);
        const QRectF rect = scaled(t.rect, k).adjusted(pad, 0, -pad, 0);
        // A text wider than its cell is cut with an ellipsis rather than
        // written over its neighbour.
        const QFontMetricsF metrics(font, painter.device());
        const QString text = metrics.elidedText(t.text, Qt::ElideRight, rect.width());
        painter.drawText(rect, t.align | Qt::TextSingleLine, text);
    }
    painter.restore();
}

bool paintModel(const PageModel& model, QPagedPaintDevice& device)
{
    setUpDevice(model, device);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const qreal k = device.logicalDpiX() / kMmPerInch;
    for (qsizetype i = 0; i < model.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        paintPage(painter, model.pages[i], k);
    }
    return painter.end();
}

QString writePdf(const PageModel& model, const QString& path, const QString& title)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(300);
        pdf.setCreator(QStringLiteral("Табель"));
        pdf.setTitle(title);
        if (!paintModel(model, pdf)) {
            file.cancelWriting();
            return QStringLiteral("не удалось записать PDF");
        }
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace tabel::report
