#include "reports/page_painter.h"
#include "reports/pdf_document.h"
#include "reports/report_engine.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tabel::report;

Q_DECLARE_METATYPE(tabel::report::Orientation)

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

// What a poppler tool prints for `path`; empty when it failed.
QString poppler(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of each page as pdftotext reads them back, sorted: the two
// writers put the same texts in the same places, but not necessarily in
// the same order within a line.
QList<QStringList> pageWords(const QString& pdf, int pages)
{
    QList<QStringList> out;
    for (int page = 1; page <= pages; ++page) {
        const QString n = QString::number(page);
        QStringList words = poppler(u"pdftotext"_qs, {u"-f"_qs, n, u"-l"_qs, n, pdf, u"-"_qs})
                                .split(QRegularExpression(u"\\s+"_qs), Qt::SkipEmptyParts);
        words.sort();
        out << words;
    }
    return out;
}

// A report of a few pages: Cyrillic names, bold group lines, figures with
// the decimal comma, shaded sums, lines, page numbers, and a kind of work
// too long for its cell that wraps.
PageModel sampleReport(Orientation orientation)
{
    Layout l;
    l.orientation = orientation;
    const qreal w = l.contentWidth();
    Band title;
    title.height = 9;
    Cell t = textCell(QRectF(0, 0, w, 8), u"   Детальный отчет по рабочим за период с 01.11.2026 по 01.12.2026"_qs);
    t.bold = true;
    t.pointSize = 11;
    t.fill = 0xF4F4F4;
    title.cells << t;
    l.title = title;
    Band header;
    header.height = 6;
    header.fill = 0xE0E0E0;
    header.bold = true;
    header.cells << fieldCell(QRectF(0, 0.5, 90, 5), u"fio"_qs) << textCell(QRectF(w - 30, 0.5, 30, 5), u"Сумма"_qs, kRight);
    Band footer;
    footer.height = 6;
    footer.bold = true;
    footer.lineBelow = true;
    Cell sum = sumCell(QRectF(w - 30, 0.5, 30, 5), u"summa"_qs, Mask::Two, kRight);
    sum.fill = 0xEFEFEF;
    footer.cells << textCell(QRectF(0, 0.5, 40, 5), u"Итого:"_qs) << sum;
    l.groups << Group{u"fio"_qs, header, footer};
    l.detail.height = 5;
    l.detail.cells << fieldCell(QRectF(2, 0, 60, 5), u"marka"_qs) << fieldCell(QRectF(64, 0, 40, 5), u"vid"_qs)
                   << fieldCell(QRectF(110, 0, 20, 5), u"kolvo"_qs, Mask::None, kCentre)
                   << fieldCell(QRectF(w - 30, 0, 30, 5), u"summa"_qs, Mask::Two, kRight);
    l.pageFooter = pageNumberFooter(w);
    l.sumFields = {u"summa"_qs};
    ReportData data;
    data.fields = {u"fio"_qs, u"marka"_qs, u"vid"_qs, u"kolvo"_qs, u"summa"_qs};
    const QStringList names = {u"Александров Артём Игоревич"_qs, u"Щербаков Юрий Ёлкин"_qs, u"Иванов И.И."_qs};
    for (int i = 0; i < 150; ++i)
        data.rows << ReportData::Row{names[i / 50], u"Секция ограждения СО-%1"_qs.arg(i * 50),
                                     i % 10 == 3 ? u"Подсобный рабочий механосборочного цеха"_qs : u"Сверловка"_qs,
                                     i * 7 % 400, u"%1.%2"_qs.arg(i * 37 % 5000).arg(i % 100, 2, 10, QLatin1Char('0'))};
    return layOut(l, data, {});
}

} // namespace

class TestPagePainter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textsSitInTheirCells_data();
    void textsSitInTheirCells();
    void bothPdfsReadTheSame_data();
    void bothPdfsReadTheSame();
};

void TestPagePainter::bothPdfsReadTheSame_data()
{
    QTest::addColumn<Orientation>("orientation");
    QTest::addColumn<QString>("paper");
    QTest::newRow("portrait") << Orientation::Portrait << u"595.276 x 841.89"_qs;
    QTest::newRow("landscape") << Orientation::Landscape << u"841.89 x 595.276"_qs;
}

// The report's PDF goes through libharu; printing to a file goes through
// Qt's writer. Read back, both say the same on every page, on A4 turned as
// the report asks, with the fonts inside the file.
void TestPagePainter::bothPdfsReadTheSame()
{
    QFETCH(Orientation, orientation);
    QFETCH(QString, paper);
    if (QStandardPaths::findExecutable(u"pdftotext"_qs).isEmpty())
        QSKIP("pdftotext (poppler-utils, scripts/setup.sh installs it) is missing");
    QVERIFY(fastPdfFontsFound());
    const PageModel model = sampleReport(orientation);
    QVERIFY(model.pages.size() >= 3);
    QTemporaryDir dir;
    const QString fast = dir.filePath(u"fast.pdf"_qs), qt = dir.filePath(u"qt.pdf"_qs);
    QCOMPARE(writePdf(model, fast, u"Отчет"_qs), QString());
    QCOMPARE(writeQtPdf(model, qt, u"Отчет"_qs), QString());

    const QString info = poppler(u"pdfinfo"_qs, {fast});
    QVERIFY2(info.contains(u"Pages:           %1"_qs.arg(model.pages.size())), qPrintable(info));
    QVERIFY2(info.contains(u"Page size:       "_qs + paper), qPrintable(info));
    QVERIFY2(info.contains(u"Title:           Отчет"_qs), qPrintable(info));
    const QStringList fonts = poppler(u"pdffonts"_qs, {fast}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QCOMPARE(fonts.size(), 2);
    for (const QString& f : fonts)
        QVERIFY2(f.contains(u"DejaVuSans"_qs) && f.split(u' ', Qt::SkipEmptyParts).value(4) == u"yes"_qs, qPrintable(f));

    const QList<QStringList> ours = pageWords(fast, int(model.pages.size()));
    const QList<QStringList> theirs = pageWords(qt, int(model.pages.size()));
    QVERIFY(ours.first().contains(u"Александров"_qs));
    QVERIFY(ours.first().contains(u"Детальный"_qs));
    for (int i = 0; i < ours.size(); ++i)
        QCOMPARE(ours[i], theirs[i]);
    // Wrapped texts print whole: the layout measured them as both writers
    // set them.
    QVERIFY(ours.first().contains(u"механосборочного"_qs));
    for (const QStringList& words : ours + theirs)
        QVERIFY2(!words.join(u' ').contains(u"…"_qs), qPrintable(words.join(u' ')));

    // A folder that is not there: both writers say so in Russian.
    const QString nowhere = dir.filePath(u"нет/отчет.pdf"_qs);
    QCOMPARE(writePdf(model, nowhere, u"Отчет"_qs), u"нет такой папки"_qs);
    QCOMPARE(writeQtPdf(model, nowhere, u"Отчет"_qs), u"нет такой папки"_qs);
}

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
        {QRectF(10, 55, 30, 10), u"Подсобный\nрабочий"_qs, Qt::AlignLeft, false},
    };
    Page page;
    for (const Case& c : cases)
        page.texts << TextItem{c.cell, c.text, c.align, c.bold, 9};

    QImage image(qCeil(70 * k), qCeil(70 * k), QImage::Format_RGB32);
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
                                                   {u"page images"_qs, images.render(page, QSizeF(70, 70))}};

    const qreal slack = 2 / k + 0.1; // a dot or two of the glyphs' own margins
    for (const auto& [how, drawn] : drawings)
    for (const Case& c : cases) {
        const QRectF ink = inkIn(drawn, c.cell, k);
        const QString what = c.text + u" at "_qs + QString::number(dpi) + u" by "_qs + how;
        QVERIFY2(!ink.isEmpty(), qPrintable(what));
        // A 9-point capital or figure stands over 2 mm, 1.7 mm shrunk.
        QVERIFY2(ink.height() >= 1.5, qPrintable(what));
        // Lines the layout wrapped, one under another.
        if (c.text.contains(u'\n'))
            QVERIFY2(ink.height() >= lineHeight(9) + 1.5, qPrintable(what));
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
