#include "reports/page_painter.h"

#include "core/file_errors.h"
#include "reports/pdf_document.h"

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
#include <QRawFont>
#include <QtMath>

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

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

// Not in an anonymous namespace: PageImages keeps a Fonts of its own.
namespace detail {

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
    // come back on every page, and setting them (and measuring them, which
    // sets them again) is most of the cost.
    struct Shaped {
        QList<QGlyphRun> runs;
        qreal ascent = 0;
        qreal width = 0;
    };
    const Shaped& shape(const Entry& entry, const QString& text)
    {
        if (const Figures& f = figures(entry); f.usable && setAsFigure(f, text))
            return m_figure;
        const auto key = qMakePair(&entry, text);
        auto it = m_shaped.find(key);
        if (it != m_shaped.end())
            return *it;
        if (m_shaped.size() > 50000)
            m_shaped.clear();
        return *m_shaped.insert(key, setInLayout(entry, text));
    }

private:
    Shaped setInLayout(const Entry& entry, const QString& text) const
    {
        QTextLayout layout(text, entry.font, m_device);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid())
            return {};
        return Shaped{layout.glyphRuns(), line.ascent(), line.horizontalAdvance()};
    }

    // Figures ("44922,04", "-0,50") are most of a report's texts and nearly
    // every one is new, so caching their setting does not help. Where the
    // font sets each of these characters as one glyph whatever its
    // neighbours (no kerning, no ligatures among them; checked on every
    // pair once per font), a figure is put together from its characters'
    // glyphs and advances instead.
    static constexpr char16_t kFigureChars[] = u"0123456789,.- ";
    struct Figures {
        bool usable = false;
        QRawFont font;
        qreal ascent = 0;
        QPointF origin;
        quint32 glyph[128] = {};
        qreal advance[128] = {};
        bool known[128] = {};
    };

    const Figures& figures(const Entry& entry)
    {
        auto it = m_figures.find(&entry);
        if (it == m_figures.end())
            it = m_figures.emplace(&entry, figuresOf(entry)).first;
        return it->second;
    }

    Figures figuresOf(const Entry& entry) const
    {
        Figures f;
        QString pairs;
        for (const char16_t a : std::u16string_view(kFigureChars)) {
            const Shaped one = setInLayout(entry, QString(QChar(a)));
            if (one.runs.size() != 1 || one.runs[0].glyphIndexes().size() != 1)
                return f;
            if (a == u'0') {
                f.font = one.runs[0].rawFont();
                f.ascent = one.ascent;
                f.origin = one.runs[0].positions()[0];
            } else if (one.runs[0].rawFont() != f.font || one.ascent != f.ascent
                       || one.runs[0].positions()[0] != f.origin) {
                return f;
            }
            f.glyph[a] = one.runs[0].glyphIndexes()[0];
            f.advance[a] = one.width;
            f.known[a] = true;
            for (const char16_t b : std::u16string_view(kFigureChars))
                pairs.append(QChar(a)).append(QChar(b));
        }
        // Every pair of the characters, set as a whole, must come out as
        // the glyphs one after another.
        Figures probe = f;
        probe.usable = true;
        Shaped quick;
        if (!setAsFigure(probe, pairs, quick))
            return f;
        const Shaped whole = setInLayout(entry, pairs);
        if (whole.runs.size() != 1 || whole.runs[0].rawFont() != f.font
            || whole.runs[0].glyphIndexes() != quick.runs[0].glyphIndexes() || qAbs(whole.width - quick.width) > 1e-6)
            return f;
        const QList<QPointF> a = whole.runs[0].positions(), b = quick.runs[0].positions();
        for (qsizetype i = 0; i < a.size(); ++i)
            if ((a[i] - b[i]).manhattanLength() > 1e-6)
                return f;
        f.usable = true;
        return f;
    }

    bool setAsFigure(const Figures& f, const QString& text) { return setAsFigure(f, text, m_figure); }

    static bool setAsFigure(const Figures& f, const QString& text, Shaped& out)
    {
        if (text.isEmpty())
            return false;
        for (const QChar c : text)
            if (c.unicode() >= 128 || !f.known[c.unicode()])
                return false;
        QList<quint32> glyphs;
        QList<QPointF> positions;
        glyphs.reserve(text.size());
        positions.reserve(text.size());
        qreal x = 0;
        for (const QChar c : text) {
            glyphs << f.glyph[c.unicode()];
            positions << QPointF(f.origin.x() + x, f.origin.y());
            x += f.advance[c.unicode()];
        }
        QGlyphRun run;
        run.setRawFont(f.font);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        out.runs = {run};
        out.ascent = f.ascent;
        out.width = x;
        return true;
    }

    QPaintDevice* m_device;
    std::map<qint64, Entry> m_entries;
    QHash<QPair<const Entry*, QString>, Shaped> m_shaped;
    std::map<const Entry*, Figures> m_figures;
    Shaped m_figure;
};

// A page's glyphs gathered by font and drawn as one run per font: a device
// such as the PDF writer opens, styles and closes a text object for every
// run it is given, and a page holds hundreds of short texts in two or three
// fonts. On a device of fine dots (a PDF, a printer) every glyph is put on
// a whole dot: no eye sees a twelfth of a tenth of a millimetre, and the PDF
// writer spells a whole number in a third of the characters, which it then
// has to compress.
class GlyphBatch {
public:
    explicit GlyphBatch(bool wholeDots) : m_wholeDots(wholeDots) {}

    void add(const QGlyphRun& run, const QPointF& at)
    {
        const QRawFont font = run.rawFont();
        auto it = std::find_if(m_parts.begin(), m_parts.end(), [&](const Part& p) { return p.font == font; });
        if (it == m_parts.end()) {
            m_parts.push_back(Part{font, {}, {}});
            it = m_parts.end() - 1;
        }
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        it->indexes += indexes;
        for (const QPointF& p : positions) {
            const QPointF dot = p + at;
            it->positions << (m_wholeDots ? QPointF(qRound(dot.x()), qRound(dot.y())) : dot);
        }
    }

    void draw(QPainter& painter)
    {
        for (const Part& p : m_parts) {
            QGlyphRun run;
            run.setRawFont(p.font);
            run.setGlyphIndexes(p.indexes);
            run.setPositions(p.positions);
            painter.drawGlyphRun(QPointF(0, 0), run);
        }
        m_parts.clear();
    }

private:
    struct Part {
        QRawFont font;
        QList<quint32> indexes;
        QList<QPointF> positions;
    };
    std::vector<Part> m_parts;
    bool m_wholeDots;
};

// Dots per millimetre from which a glyph may sit on a whole dot (200 dpi).
constexpr qreal kFineDots = 200 / kMmPerInch;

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
    GlyphBatch glyphs(k >= kFineDots);
    // A small inner margin keeps texts off the cell's edges and the lines.
    const qreal pad = kTextPad * k;
    // One line of text centred on `rect`'s middle.
    const auto setLine = [&](const TextItem& t, QString text, const QRectF& rect) {
        const Fonts::Entry* entry = &fonts.get(t.pointSize, t.bold);
        const Fonts::Shaped* shaped = &fonts.shape(*entry, text);
        // A text wider than its cell is first set a little smaller, so a
        // figure stays whole; what still does not fit is cut with an
        // ellipsis rather than written over its neighbour.
        for (qreal size = t.pointSize - kShrinkStep; shaped->width > rect.width() && size >= t.pointSize * kSmallestScale;
             size -= kShrinkStep) {
            entry = &fonts.get(size, t.bold);
            shaped = &fonts.shape(*entry, text);
        }
        if (shaped->width > rect.width()) {
            text = entry->metrics.elidedText(text, Qt::ElideRight, rect.width());
            shaped = &fonts.shape(*entry, text);
        }
        const qreal width = shaped->width;
        qreal x = rect.left();
        if (t.align & Qt::AlignRight)
            x = rect.right() - width;
        else if (t.align & Qt::AlignHCenter)
            x = rect.center().x() - width / 2;
        const qreal baseline = rect.center().y() + (entry->metrics.ascent() - entry->metrics.descent()) / 2;
        for (const QGlyphRun& run : shaped->runs)
            glyphs.add(run, QPointF(x, baseline - shaped->ascent));
    };
    for (const TextItem& t : page.texts) {
        for (const TextLine& line : t.lines())
            setLine(t, line.text, scaled(line.rect, k).adjusted(pad, 0, -pad, 0));
    }
    glyphs.draw(painter);
    painter.restore();
}

} // namespace detail

PageImages::PageImages(int dotsPerInch) : m_dpi(qMax(1, dotsPerInch)), m_device(1, 1, QImage::Format_RGB32)
{
    const int dpm = qRound(m_dpi / 0.0254);
    m_device.setDotsPerMeterX(dpm);
    m_device.setDotsPerMeterY(dpm);
    m_fonts = std::make_unique<detail::Fonts>(&m_device);
}

PageImages::~PageImages() = default;

QImage PageImages::render(const Page& page, const QSizeF& paper)
{
    const qreal k = m_dpi / kMmPerInch;
    QImage image(qCeil(paper.width() * k), qCeil(paper.height() * k), QImage::Format_RGB32);
    image.setDotsPerMeterX(m_device.dotsPerMeterX());
    image.setDotsPerMeterY(m_device.dotsPerMeterY());
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    detail::paintPage(painter, page, k, *m_fonts);
    return image;
}

void paintPage(QPainter& painter, const Page& page, qreal k)
{
    detail::Fonts fonts(painter.device());
    detail::paintPage(painter, page, k, fonts);
}

bool paintModel(const PageModel& model, QPagedPaintDevice& device)
{
    setUpDevice(model, device);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const qreal k = device.logicalDpiX() / kMmPerInch;
    detail::Fonts fonts(&device);
    for (qsizetype i = 0; i < model.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        detail::paintPage(painter, model.pages[i], k, fonts);
    }
    return painter.end();
}

QString writePdf(const PageModel& model, const QString& path, const QString& title)
{
    if (fastPdfFontsFound())
        return writeFastPdf(model, path, title);
    return writeQtPdf(model, path, title);
}

QString writeQtPdf(const PageModel& model, const QString& path, const QString& title)
{
    return saveWhole(path, [&](QIODevice& out) {
        QPdfWriter pdf(&out);
        pdf.setResolution(300);
        pdf.setCreator(QStringLiteral("Табель"));
        pdf.setTitle(title);
        return paintModel(model, pdf) ? QString() : QStringLiteral("не удалось записать PDF");
    });
}

} // namespace tabel::report
