#include "reports/page_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QTextLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <map>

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

namespace {

// Fonts and their metrics by size and weight, made once per painting: a
// report of a thousand pages prints hundreds of thousands of texts in a
// handful of fonts.
class Fonts {
public:
    explicit Fonts(QPaintDevice* device) : m_device(device) {}

    struct Entry {
        QFont font;
        QFontMetricsF metrics;
    };

    const Entry& get(qreal pointSize, bool bold)
    {
        const qint64 key = qint64(qRound(pointSize * 100)) * 2 + (bold ? 1 : 0);
        auto it = m_entries.find(key);
        if (it == m_entries.end()) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPointSizeF(pointSize);
            font.setBold(bold);
            it = m_entries.emplace(key, Entry{font, QFontMetricsF(font, m_device)}).first;
        }
        return it->second;
    }

    // A text set in a font once: the same texts (names, kinds, "0,00")
    // come back on every page, and setting them is most of the cost.
    struct Shaped {
        QList<QGlyphRun> runs;
        qreal ascent = 0;
    };
    const Shaped& shape(const Entry& entry, const QString& text)
    {
        const auto key = qMakePair(&entry, text);
        auto it = m_shaped.find(key);
        if (it != m_shaped.end())
            return *it;
        if (m_shaped.size() > 50000)
            m_shaped.clear();
        QTextLayout layout(text, entry.font, m_device);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        return *m_shaped.insert(key, Shaped{layout.glyphRuns(), line.isValid() ? line.ascent() : 0});
    }

private:
    QPaintDevice* m_device;
    std::map<qint64, Entry> m_entries;
    QHash<QPair<const Entry*, QString>, Shaped> m_shaped;
};

void paintPage(QPainter& painter, const Page& page, qreal k, Fonts& fonts)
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
        const QRectF rect = scaled(t.rect, k).adjusted(pad, 0, -pad, 0);
        const Fonts::Entry* entry = &fonts.get(t.pointSize, t.bold);
        QString text = t.text;
        qreal width = entry->metrics.horizontalAdvance(text);
        // A text wider than its cell is first set a little smaller, so a
        // figure stays whole; what still does not fit is cut with an
        // ellipsis rather than written over its neighbour.
        for (qreal size = t.pointSize - 0.25; width > rect.width() && size >= t.pointSize * 0.75; size -= 0.25) {
            entry = &fonts.get(size, t.bold);
            width = entry->metrics.horizontalAdvance(text);
        }
        if (width > rect.width()) {
            text = entry->metrics.elidedText(text, Qt::ElideRight, rect.width());
            width = entry->metrics.horizontalAdvance(text);
        }
        qreal x = rect.left();
        if (t.align & Qt::AlignRight)
            x = rect.right() - width;
        else if (t.align & Qt::AlignHCenter)
            x = rect.center().x() - width / 2;
        const qreal baseline = rect.center().y() + (entry->metrics.ascent() - entry->metrics.descent()) / 2;
        const Fonts::Shaped& shaped = fonts.shape(*entry, text);
        for (const QGlyphRun& run : shaped.runs)
            painter.drawGlyphRun(QPointF(x, baseline - shaped.ascent), run);
    }
    painter.restore();
}

} // namespace

void paintPage(QPainter& painter, const Page& page, qreal k)
{
    Fonts fonts(painter.device());
    paintPage(painter, page, k, fonts);
}

bool paintModel(const PageModel& model, QPagedPaintDevice& device)
{
    setUpDevice(model, device);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const qreal k = device.logicalDpiX() / kMmPerInch;
    Fonts fonts(&device);
    for (qsizetype i = 0; i < model.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        paintPage(painter, model.pages[i], k, fonts);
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
