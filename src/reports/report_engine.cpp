#include "reports/report_engine.h"

#include "reports/text_widths.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace tabel::report {

namespace {

constexpr QSizeF kA4{210.0, 297.0};

// How often a long layout asks whether to go on: often enough that a stop
// is felt at once, rarely enough to cost nothing.
constexpr int kRowsPerStep = 256;

// Millimetres above and below the lines of a wrapped text together.
constexpr qreal kWrappedMargin = 1.0;

QString withComma(QString text)
{
    return text.replace(u'.', u',');
}

} // namespace

QString formatNumber(const Decimal& value, Mask mask)
{
    return withComma(value.toString(placesOf(mask)));
}

Decimal toDecimal(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Decimal::fromDouble(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        return Decimal::fromInt(value.toLongLong());
    default:
        return Decimal::parse(value.toString()).value_or(Decimal{});
    }
}

QString formatValue(const QVariant& value, Mask mask, bool numeric)
{
    if (value.isNull())
        return {};
    if (!numeric)
        return value.toString();
    if (mask != Mask::None)
        return formatNumber(toDecimal(value), mask);
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return formatNumber(toDecimal(value), Mask::None);
    return withComma(value.toString().trimmed());
}

bool ReportData::isNumeric(int column, const QVariant& value) const
{
    if (column >= 0 && column < numeric.size())
        return numeric[column];
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

QList<const ReportData::Row*> ReportData::visibleRows() const
{
    QList<const Row*> list;
    list.reserve(rows.size());
    for (const Row& r : rows) {
        if (!filter || filter(r))
            list << &r;
    }
    return list;
}

QVariant BandContext::value(const QString& field) const
{
    if (!m_row || !m_data)
        return {};
    return m_row->value(m_data->fieldIndex(field));
}

QString BandContext::text(const QString& field, Mask mask) const
{
    const QVariant v = value(field);
    return formatValue(v, mask, m_data && m_data->isNumeric(m_data->fieldIndex(field), v));
}

Decimal BandContext::sum(const QString& field) const
{
    return m_sums ? m_sums->value(field.toLower()) : Decimal{};
}

qreal Layout::contentWidth() const
{
    const qreal paperWidth = orientation == Orientation::Portrait ? kA4.width() : kA4.height();
    return paperWidth - 2 * margin;
}

// One run of a layout over its rows.
class Engine {
public:
    Engine(const Layout& layout, const ReportData& data, const QVariantMap& params, const PageSink& sink,
           const LayoutStep& step)
        : m_layout(layout), m_data(data), m_params(params), m_sink(sink), m_step(step)
    {
        const PageModel frame = emptyModel(layout);
        m_left = layout.margin;
        m_width = layout.contentWidth();
        m_top = layout.margin;
        const qreal footer = layout.pageFooter ? layout.pageFooter->height : 0.0;
        m_bottom = frame.paper.height() - layout.margin - footer;
        // Level 0 is the report itself, 1.. the groups from the outermost.
        m_sums.resize(layout.groups.size() + 1);
    }

    // False when the step stopped it; the pages handed over so far stay
    // with the sink.
    bool run()
    {
        const QList<const ReportData::Row*> rows = m_data.visibleRows();
        const int levels = int(m_layout.groups.size());
        const int total = int(rows.size());

        newPage();
        if (m_layout.title)
            place(*m_layout.title, rows.value(0), 0);

        const ReportData::Row* previous = nullptr;
        int done = 0;
        for (const ReportData::Row* row : rows) {
            if (m_step && done % kRowsPerStep == 0 && !m_step(done, total))
                return false;
            ++done;
            // The outermost level whose break field changed; every level
            // inside it ends and starts again.
            int changed = levels + 1;
            if (!previous) {
                changed = 1;
            } else {
                for (int level = 1; level <= levels; ++level) {
                    const int column = m_data.fieldIndex(m_layout.groups[level - 1].field);
                    if (previous->value(column) != row->value(column)) {
                        changed = level;
                        break;
                    }
                }
                for (int level = levels; level >= changed; --level)
                    closeGroup(level, previous);
            }
            for (int level = changed; level <= levels; ++level)
                m_sums[level].clear();

            // A group header never stays alone at the bottom of a page: it
            // goes over together with the first row under it.
            QList<Laid> together;
            const auto layRow = [&] {
                together.clear();
                for (int level = changed; level <= levels; ++level) {
                    if (const auto& h = m_layout.groups[level - 1].header)
                        together << lay(*h, row, level);
                }
                together << lay(m_layout.detail, row, levels);
            };
            layRow();
            qreal height = 0;
            for (const Laid& band : together)
                height += band.height;
            if (keepRoom(height))
                layRow(); // the page number is another now
            for (const Laid& band : together)
                put(band);
            for (const QString& field : m_layout.sumFields) {
                const Decimal v = toDecimal(row->value(m_data.fieldIndex(field)));
                for (auto& sums : m_sums) {
                    Decimal& s = sums[field.toLower()];
                    s = s + v;
                }
            }
            previous = row;
        }
        if (previous) {
            for (int level = levels; level >= 1; --level)
                closeGroup(level, previous);
        }
        // With every row filtered away the summary still reads the figures
        // that do not depend on the filter from the first loaded row.
        closeGroup(0, previous ? previous : (m_data.rows.isEmpty() ? nullptr : &m_data.rows.first()));
        finishPage();
        if (m_step)
            m_step(total, total);
        return true;
    }

private:
    void closeGroup(int level, const ReportData::Row* lastRow)
    {
        const std::optional<Band>& footer = level == 0 ? m_layout.summary : m_layout.groups[level - 1].footer;
        if (footer)
            place(*footer, lastRow, level);
    }

    // Starts a new page when `height` does not fit on this one below what
    // it holds already; says whether it did.
    bool keepRoom(qreal height)
    {
        if (m_y + height > m_bottom + 1e-6 && m_y > m_pageStart + 1e-6) {
            finishPage();
            newPage();
            return true;
        }
        return false;
    }

    void newPage()
    {
        m_page = Page();
        m_page.number = ++m_pageCount;
        m_y = m_top;
        m_pageStart = m_top;
        if (m_layout.pageHeader) {
            put(lay(*m_layout.pageHeader, nullptr, 0));
            m_pageStart = m_y;
        }
    }

    void finishPage()
    {
        if (m_layout.pageFooter) {
            m_y = m_bottom;
            put(lay(*m_layout.pageFooter, nullptr, 0));
        }
        m_sink(std::move(m_page));
    }

    // A band that does not fit goes to the next page whole; one taller than
    // a page is printed where it starts and cut by the paper.
    void place(const Band& band, const ReportData::Row* row, int level)
    {
        Laid laid = lay(band, row, level);
        if (keepRoom(laid.height))
            laid = lay(band, row, level);
        put(laid);
    }

    // A band with its texts worked out for the current page: each cell's
    // text wrapped to the cell's width, and the band grown so the tallest
    // text fits. Rects are relative to the band's top-left corner.
    struct Laid {
        const Band* band = nullptr;
        qreal height = 0;
        QList<QRectF> rects; // one per cell of the band
        QList<TextItem> texts;
        QList<qsizetype> cellOf; // the cell each text is printed in
    };

    Laid lay(const Band& band, const ReportData::Row* row, int level) const
    {
        Laid laid;
        laid.band = &band;
        laid.height = band.height;
        BandContext ctx;
        ctx.m_data = &m_data;
        ctx.m_row = row;
        ctx.m_sums = &m_sums[level];
        ctx.m_params = &m_params;
        ctx.m_page = m_page.number;
        // How much taller than its rect each cell's text needs it.
        QList<qreal> more;
        more.reserve(band.cells.size());
        bool grows = false;
        for (const Cell& cell : band.cells) {
            laid.rects << cell.rect;
            more << 0.0;
            const QString text = cell.text ? cell.text(ctx) : QString();
            if (text.isEmpty())
                continue;
            TextItem t;
            t.align = cell.align;
            t.bold = cell.bold || band.bold;
            t.pointSize = cell.pointSize > 0 ? cell.pointSize : m_layout.pointSize;
            const QStringList lines = m_widths.wrap(text, cell.rect.width() - 2 * kTextPad, t.pointSize, t.bold);
            t.text = lines.size() == 1 ? lines.first() : lines.join(u'\n');
            if (lines.size() > 1) {
                more.last() = qMax(0.0, lines.size() * lineHeight(t.pointSize) + kWrappedMargin - cell.rect.height());
                grows = grows || more.last() > 0;
            }
            laid.texts << t;
            laid.cellOf << laid.rects.size() - 1;
        }
        if (grows)
            grow(band, more, laid);
        for (qsizetype i = 0; i < laid.texts.size(); ++i)
            laid.texts[i].rect = laid.rects[laid.cellOf[i]];
        return laid;
    }

    // Grows the cells that need room for their lines and moves what lies
    // below them down by as much: a cell that ends where a taller one ends
    // grows with it (a row of cells stays one row), a cell that starts
    // below it moves, and the band grows by what its bottom moved.
    static void grow(const Band& band, const QList<qreal>& more, Laid& laid)
    {
        constexpr qreal eps = 1e-6;
        // Steps of the downward shift: from `at` on, everything moves by
        // `by` (steps only rise).
        std::map<qreal, qreal> steps;
        const auto shiftAt = [&steps](qreal y) {
            qreal by = 0;
            for (auto it = steps.begin(); it != steps.end() && it->first <= y + eps; ++it)
                by = qMax(by, it->second);
            return by;
        };
        QList<qsizetype> order(band.cells.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&band](qsizetype a, qsizetype b) {
            return band.cells[a].rect.bottom() < band.cells[b].rect.bottom();
        });
        for (const qsizetype i : order) {
            const QRectF& r = band.cells[i].rect;
            const qreal by = shiftAt(r.top()) + more[i];
            if (by > shiftAt(r.bottom()) + eps)
                steps[r.bottom()] = by;
        }
        for (qsizetype i = 0; i < band.cells.size(); ++i) {
            const QRectF& r = band.cells[i].rect;
            const qreal top = r.top() + shiftAt(r.top());
            laid.rects[i] = QRectF(r.left(), top, r.width(), r.bottom() + shiftAt(r.bottom()) - top);
        }
        laid.height = band.height + shiftAt(band.height);
    }

    void put(const Laid& laid)
    {
        const Band& band = *laid.band;
        Page& page = m_page;
        const QPointF at(m_left, m_y);
        const QRectF area(at, QSizeF(m_width, laid.height));
        if (band.fill)
            page.fills << FillItem{area, *band.fill};
        for (qsizetype i = 0; i < band.cells.size(); ++i) {
            if (band.cells[i].fill)
                page.fills << FillItem{laid.rects[i].translated(at), *band.cells[i].fill};
        }
        for (TextItem t : laid.texts) {
            t.rect.translate(at);
            page.texts << std::move(t);
        }
        if (band.lineAbove)
            page.lines << LineItem{QLineF(area.topLeft(), area.topRight())};
        if (band.lineBelow)
            page.lines << LineItem{QLineF(area.bottomLeft(), area.bottomRight())};
        m_y += laid.height;
    }

    const Layout& m_layout;
    const ReportData& m_data;
    const QVariantMap& m_params;
    const PageSink& m_sink;
    const LayoutStep& m_step;
    const TextWidths& m_widths = TextWidths::reportFont();
    Page m_page;
    int m_pageCount = 0;
    std::vector<QHash<QString, Decimal>> m_sums;
    qreal m_left = 0;
    qreal m_width = 0;
    qreal m_top = 0;
    qreal m_bottom = 0;
    qreal m_y = 0;
    qreal m_pageStart = 0;
};

PageModel emptyModel(const Layout& layout)
{
    PageModel model;
    model.orientation = layout.orientation;
    model.paper = layout.orientation == Orientation::Portrait ? kA4 : kA4.transposed();
    model.margins = QMarginsF(layout.margin, layout.margin, layout.margin, layout.margin);
    return model;
}

bool layOutPages(const Layout& layout, const ReportData& data, const QVariantMap& params, const PageSink& sink,
                 const LayoutStep& step)
{
    return Engine(layout, data, params, sink, step).run();
}

PageModel layOut(const Layout& layout, const ReportData& data, const QVariantMap& params)
{
    PageModel model = emptyModel(layout);
    layOutPages(layout, data, params, [&model](Page&& page) { model.pages << std::move(page); });
    return model;
}

Cell textCell(const QRectF& rect, const QString& text, int align)
{
    return exprCell(rect, [text](const BandContext&) { return text; }, align);
}

Cell fieldCell(const QRectF& rect, const QString& field, Mask mask, int align)
{
    return exprCell(rect, [field, mask](const BandContext& c) { return c.text(field, mask); }, align);
}

Cell sumCell(const QRectF& rect, const QString& field, Mask mask, int align)
{
    return exprCell(rect, [field, mask](const BandContext& c) { return formatNumber(c.sum(field), mask); }, align);
}

Cell exprCell(const QRectF& rect, Expr expr, int align)
{
    Cell c;
    c.rect = rect;
    c.text = std::move(expr);
    c.align = align;
    return c;
}

Band pageNumberFooter(qreal contentWidth)
{
    Band b;
    b.height = 6;
    b.cells << exprCell(QRectF(contentWidth - 30, 1, 30, 5),
                        [](const BandContext& c) { return QString::number(c.page()); }, kRight);
    return b;
}

QList<TextLine> TextItem::lines() const
{
    if (!text.contains(u'\n'))
        return {TextLine{text, rect}};
    const QStringList parts = text.split(u'\n');
    const qreal step = lineHeight(pointSize);
    qreal top = rect.center().y() - step * parts.size() / 2;
    if (align & Qt::AlignTop)
        top = rect.top();
    else if (align & Qt::AlignBottom)
        top = rect.bottom() - step * parts.size();
    QList<TextLine> out;
    for (const QString& part : parts) {
        out << TextLine{part, QRectF(rect.left(), top, rect.width(), step)};
        top += step;
    }
    return out;
}

// Texts whose tops lie this close are read as one printed line.
constexpr qreal kSameLine = 0.5;

QStringList Page::textLines() const
{
    QList<const TextItem*> sorted;
    for (const TextItem& t : texts)
        sorted << &t;
    std::stable_sort(sorted.begin(), sorted.end(), [](const TextItem* a, const TextItem* b) {
        return a->rect.top() < b->rect.top();
    });
    QStringList lines;
    for (qsizetype i = 0; i < sorted.size();) {
        const qreal top = sorted[i]->rect.top();
        QList<const TextItem*> line;
        while (i < sorted.size() && sorted[i]->rect.top() - top < kSameLine)
            line << sorted[i++];
        std::stable_sort(line.begin(), line.end(), [](const TextItem* a, const TextItem* b) {
            return a->rect.left() < b->rect.left();
        });
        QStringList parts;
        for (const TextItem* t : line)
            parts << (t->text.contains(u'\n') ? QString(t->text).replace(u'\n', u' ') : t->text);
        lines << parts.join(u" | "_qs);
    }
    return lines;
}

QStringList PageModel::textLines() const
{
    QStringList all;
    for (const Page& p : pages)
        all << p.textLines();
    return all;
}

} // namespace tabel::report
