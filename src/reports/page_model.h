#pragma once

#include <QLineF>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace tabel::report {

// A laid-out report: pages of positioned texts, lines and fills, in
// millimetres from the paper's top-left corner. The layout engine makes it
// once; the painters (screen, printer, PDF) only draw it, and tests read it.

// Colours as 0xRRGGBB, kept free of any painting library.
using Rgb = quint32;

// Millimetres a text keeps free at its cell's left and right sides.
inline constexpr qreal kTextPad = 0.6;

// The distance between the lines of a text the layout wrapped, in mm.
inline constexpr qreal lineHeight(qreal pointSize)
{
    return pointSize * 1.2 * 25.4 / 72.0;
}

// A line a little too wide for its cell is set smaller, a quarter point at
// a time down to three quarters of its size, before the painters cut it.
inline constexpr qreal kShrinkStep = 0.25;
inline constexpr qreal kSmallestScale = 0.75;

// One printed line of a text and its box, in mm.
struct TextLine {
    QString text;
    QRectF rect;
};

struct TextItem {
    QRectF rect;
    // The lines the layout broke a long text into are joined by '\n'.
    QString text;
    int align = 0; // Qt::Alignment flags
    bool bold = false;
    qreal pointSize = 9;

    // The lines as the painters set them: one under another, lineHeight()
    // apart, the block aligned in the rect as `align` says; a text of one
    // line fills the rect.
    QList<TextLine> lines() const;
};

struct LineItem {
    QLineF line;
    qreal width = 0.2;
};

struct FillItem {
    QRectF rect;
    Rgb rgb = 0xFFFFFF;
};

struct Page {
    int number = 0; // 1-based
    QList<FillItem> fills; // drawn first, under lines and texts
    QList<LineItem> lines;
    QList<TextItem> texts;

    // The page read like a printout: one string per printed line from top
    // to bottom, its texts left to right joined by " | ". Texts whose tops
    // lie within half a millimetre count as one line; a text wrapped in its
    // cell reads as one, its lines joined by a space.
    QStringList textLines() const;
};

enum class Orientation { Portrait, Landscape };

struct PageModel {
    Orientation orientation = Orientation::Portrait;
    QSizeF paper;      // A4 turned as `orientation` says
    QMarginsF margins; // the printable area the layout kept to
    QList<Page> pages;

    // Every page's textLines(), in order.
    QStringList textLines() const;
};

} // namespace tabel::report
