#pragma once

#include "core/decimal.h"
#include "reports/page_model.h"

#include <QHash>
#include <QVariant>
#include <QtCore/qnamespace.h>

#include <functional>
#include <optional>

namespace tabel::report {

// A banded report: rows and band definitions go in, a page model comes out.
//
// Bands in print order: the title (report header, first page only), the
// page header (top of every page), a header per group level when its break
// field changes, the detail per row, the footer per group level when the
// group ends, the summary (report footer, after the last row) and the page
// footer at the bottom of every page. The report itself is the outermost
// group: its footer is the summary, and every footer, the summary included,
// is closed by the same code with the sums of its own rows.

// Alignments of a cell's text, vertically centred.
inline constexpr int kLeft = int(Qt::AlignLeft) | int(Qt::AlignVCenter);
inline constexpr int kCentre = int(Qt::AlignHCenter) | int(Qt::AlignVCenter);
inline constexpr int kRight = int(Qt::AlignRight) | int(Qt::AlignVCenter);

// Number masks: "#0", "#0.00", "#0.000"; None prints what the query gave.
enum class Mask { None, Whole, Two, Three };

inline int placesOf(Mask m)
{
    return m == Mask::Whole ? 0 : m == Mask::Two ? 2 : m == Mask::Three ? 3 : -1;
}

// Printed numbers carry the Russian decimal comma. None prints the
// decimal's own digits without trailing zeros.
QString formatNumber(const Decimal& value, Mask mask);
// A field as printed: null prints nothing; numbers with a mask are rounded
// half to even to it; without a mask a number keeps the query's own digits
// (only the decimal point becomes a comma) and a text prints as it is.
QString formatValue(const QVariant& value, Mask mask, bool numeric);
// Numbers read exactly: numeric columns arrive as decimal text, double
// columns by their shortest spelling; null and non-numbers count as 0.
Decimal toDecimal(const QVariant& value);

// The rows a report prints: what the query loaded, and the client-side
// filter that decides which of them are seen.
struct ReportData {
    using Row = QVariantList;
    QStringList fields;
    QList<Row> rows;
    // Which columns the server typed as numbers; their values may arrive as
    // decimal text. Empty: judged by each value's own type.
    QList<bool> numeric;
    std::function<bool(const Row&)> filter; // empty: every row

    int fieldIndex(const QString& field) const { return int(fields.indexOf(field.toLower())); }
    QList<const Row*> visibleRows() const;
    bool isNumeric(int column, const QVariant& value) const;
};

// What a band's cell sees while it is printed.
class BandContext {
public:
    // The field of the band's row: the current row for headers and detail,
    // the group's last row for footers (fields printed without a sum there
    // are the same in every row of the group). The summary of a report whose
    // filter hid every row reads the first loaded row, so figures that do
    // not depend on the filter still print.
    QVariant value(const QString& field) const;
    Decimal number(const QString& field) const { return toDecimal(value(field)); }
    // The field as a field cell prints it.
    QString text(const QString& field, Mask mask = Mask::None) const;
    // The sum over the rows of the band's group (the whole report for the
    // summary) of a field the layout declared as summed.
    Decimal sum(const QString& field) const;
    QVariant param(const QString& name) const { return m_params ? m_params->value(name) : QVariant(); }
    int page() const { return m_page; }

private:
    friend class Engine;
    const ReportData* m_data = nullptr;
    const ReportData::Row* m_row = nullptr;
    const QHash<QString, Decimal>* m_sums = nullptr;
    const QVariantMap* m_params = nullptr;
    int m_page = 0;
};

using Expr = std::function<QString(const BandContext&)>;

struct Cell {
    QRectF rect; // mm, relative to the band's top-left corner
    Expr text;
    int align = kLeft;
    bool bold = false;
    std::optional<Rgb> fill;
    qreal pointSize = 0; // 0: the layout's size
};

struct Band {
    qreal height = 5;
    QList<Cell> cells;
    std::optional<Rgb> fill; // background of the whole band
    bool bold = false;       // every cell
    bool lineAbove = false;
    bool lineBelow = false;
};

struct Group {
    QString field; // break field: a new group starts when its value changes
    std::optional<Band> header;
    std::optional<Band> footer;
};

struct Layout {
    Orientation orientation = Orientation::Portrait;
    qreal margin = 10; // mm on all four sides
    qreal pointSize = 9;
    std::optional<Band> title;
    std::optional<Band> pageHeader;
    QList<Group> groups; // outermost first
    Band detail;
    std::optional<Band> summary;
    std::optional<Band> pageFooter;
    QStringList sumFields; // summed per group and for the whole report

    // Width of the printable area in mm.
    qreal contentWidth() const;
};

PageModel layOut(const Layout& layout, const ReportData& data, const QVariantMap& params = {});

// The same layout handed over page by page, so a long report can be shown
// from its first page while the rest is still being laid out (on another
// thread: the layout touches nothing but its arguments). `sink` gets each
// page once its footer is drawn; `step`, when given, is told now and then
// how many of the visible rows are done and stops the layout by returning
// false. Returns false when stopped.
using PageSink = std::function<void(Page&&)>;
using LayoutStep = std::function<bool(int rowsDone, int rowsTotal)>;
bool layOutPages(const Layout& layout, const ReportData& data, const QVariantMap& params, const PageSink& sink,
                 const LayoutStep& step = {});
// The paper, orientation and margins of the layout, without pages.
PageModel emptyModel(const Layout& layout);

// Cells as the layouts write them. Rects in mm within the band.
Cell textCell(const QRectF& rect, const QString& text, int align = kLeft);
Cell fieldCell(const QRectF& rect, const QString& field, Mask mask = Mask::None, int align = kLeft);
Cell sumCell(const QRectF& rect, const QString& field, Mask mask = Mask::None, int align = kLeft);
Cell exprCell(const QRectF& rect, Expr expr, int align = kLeft);

// A band line: the page number at the right edge.
Band pageNumberFooter(qreal contentWidth);

} // namespace tabel::report
