#include "reports/page_painter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace tabel::report;

namespace {

constexpr qreal kMmPerInch = 25.4;

// The inked columns and rows of `image` within the millimetre band `band`.
QRectF inkIn(const QImage& image, const QRectF& band, qreal k)
{
    const int top = qFloor(band.top() * k), bottom = qCeil(band.bottom() * k);
    int left = image.width(), right = -1, up = image.height(), down = -1;
    for (int y = qMax(0, top); y < qMin(image.height(), bottom); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = qMin(left, x);
                right = qMax(right, x);
                up = qMin(up, y);
                down = qMax(down, y);
            }
    if (right < 0)
        return {};
    return QRectF(left / k, up / k, (right + 1 - left) / k, (down + 1 - up) / k);
}

} // namespace

class TestPagePainter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textsSitInTheirCells_data();
    void textsSitInTheirCells();
};

void TestPagePainter::textsSitInTheirCells_data()
{
    QTest::addColumn<int>("dpi");
    // A screen's coarse dots, and a PDF's fine ones where glyphs are put on
    // whole dots.
    QTest::newRow("96 dpi") << 96;
    QTest::newRow("300 dpi") << 300;
}

// Figures are put together from their characters and every text of a page
// is drawn in one go: each text must still start, end or centre where its
// cell and alignment say, a figure too wide for its cell must shrink, and
// one text's place must not leak into the next one's.
void TestPagePainter::textsSitInTheirCells()
{
    QFETCH(int, dpi);
    const qreal k = dpi / kMmPerInch;
    const qreal pad = 0.6; // the painter's inner margin, mm

    struct Case {
        QRectF cell;
        QString text;
        int align;
        bool bold;
    };
    const QList<Case> cases = {
        {QRectF(10, 5, 50, 6), u"44922,04"_qs, Qt::AlignRight, false},
        {QRectF(10, 15, 50, 6), u"Иванов И.И."_qs, Qt::AlignLeft, true},
        {QRectF(10, 25, 50, 6), u"-0,50"_qs, Qt::AlignHCenter, false},
        {QRectF(10, 35, 50, 6), u"Готовая продукция"_qs, Qt::AlignRight, false},
        {QRectF(10, 45, 12, 6), u"1234567,89"_qs, Qt::AlignLeft, false},
    };
    Page page;
    for (const Case& c : cases)
        page.texts << TextItem{c.cell, c.text, c.align, c.bold, 9};

    QImage image(qCeil(70 * k), qCeil(55 * k), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintPage(painter, page, k);
    }

    // The preview draws its pages through PageImages: the same places, and
    // the texts at their size on paper at the preview's resolution.
    PageImages images(dpi);
    const QList<QPair<QString, QImage>> drawings = {{u"painter"_qs, image},
                                                   {u"page images"_qs, images.render(page, QSizeF(70, 55))}};

    const qreal slack = 2 / k + 0.1; // a dot or two of the glyphs' own margins
    for (const auto& [how, drawn] : drawings)
    for (const Case& c : cases) {
        const QRectF ink = inkIn(drawn, c.cell, k);
        const QString what = c.text + u" at "_qs + QString::number(dpi) + u" by "_qs + how;
        QVERIFY2(!ink.isEmpty(), qPrintable(what));
        // A 9-point capital or figure stands over 2 mm, 1.7 mm shrunk.
        QVERIFY2(ink.height() >= 1.5, qPrintable(what));
        QVERIFY2(ink.left() >= c.cell.left() + pad - slack && ink.right() <= c.cell.right() - pad + slack,
                 qPrintable(what));
        QVERIFY2(ink.top() >= c.cell.top() && ink.bottom() <= c.cell.bottom(), qPrintable(what));
        if (c.align & Qt::AlignRight)
            QVERIFY2(ink.right() >= c.cell.right() - pad - slack, qPrintable(what));
        else if (c.align & Qt::AlignHCenter)
            QVERIFY2(qAbs(ink.center().x() - c.cell.center().x()) <= slack, qPrintable(what));
        else
            QVERIFY2(ink.left() <= c.cell.left() + pad + slack, qPrintable(what));
    }
}

QTEST_MAIN(TestPagePainter)
#include "tst_page_painter.moc"
