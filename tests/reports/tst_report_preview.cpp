#include "reports/page_view.h"
#include "reports/report_preview.h"
#include "support/gui.h"

#include <QAction>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tabel;
using namespace tabel::report;

namespace {

// A report of `rows` lines in groups of 40 with a title, group headers and
// footers with sums, and a page number: every kind of band the engine
// places, over as many pages as the rows ask for.
Layout listLayout()
{
    Layout l;
    const qreal w = l.contentWidth();
    Band title;
    title.height = 8;
    title.cells << textCell(QRectF(0, 0, w, 8), u"Список"_qs);
    l.title = title;
    Band header;
    header.height = 6;
    header.cells << fieldCell(QRectF(0, 0, w, 6), u"grp"_qs);
    Band footer;
    footer.height = 6;
    footer.cells << sumCell(QRectF(w - 40, 0, 40, 6), u"n"_qs, Mask::Whole, kRight);
    l.groups << Group{u"grp"_qs, header, footer};
    l.detail.height = 5;
    l.detail.cells << fieldCell(QRectF(0, 0, 60, 5), u"name"_qs) << fieldCell(QRectF(w - 40, 0, 40, 5), u"n"_qs);
    l.pageFooter = pageNumberFooter(w);
    l.sumFields = {u"n"_qs};
    return l;
}

std::shared_ptr<const ReportData> listData(int rows)
{
    auto data = std::make_shared<ReportData>();
    data->fields = {u"grp"_qs, u"name"_qs, u"n"_qs};
    for (int i = 0; i < rows; ++i)
        data->rows << ReportData::Row{u"Группа %1"_qs.arg(i / 40), u"Строка %1"_qs.arg(i), i};
    return data;
}

QAction* action(QWidget* w, const QString& name)
{
    auto* a = w->findChild<QAction*>(name);
    if (!a)
        qFatal("no action %s", qPrintable(name));
    return a;
}

// Dark dots inside the first page's paper as the view shows it (its edge
// and shadow left out).
int inkedDots(PageView* view, const QSizeF& paper)
{
    const QImage shot = view->viewport()->grab().toImage();
    const qreal k = view->zoomFactor();
    const int left = int((shot.width() - paper.width() * k) / 2) + 8;
    const int right = left + int(paper.width() * k) - 16;
    int inked = 0;
    for (int y = 20; y < std::min(shot.height(), int(paper.height() * k)); ++y)
        for (int x = std::max(0, left); x < std::min(shot.width(), right); ++x)
            if (qGray(shot.pixel(x, y)) < 100)
                ++inked;
    return inked;
}

} // namespace

class TestReportPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pagesComeAsTheLayoutMakesThem();
    void cancelStopsTheLayout();
    void navigationAndZoom();
};

// The pages shown are the layout's pages, each once and in order, however
// the layout thread and the window take turns; printing and saving open
// only when the last page is there.
void TestReportPreview::pagesComeAsTheLayoutMakesThem()
{
    const auto data = listData(6000);
    const PageModel whole = layOut(listLayout(), *data);
    QVERIFY(whole.pages.size() > 100);

    ReportPreview preview;
    QSignalSpy done(&preview, &ReportPreview::laidOut);
    QStringList shown;
    bool printClosedMeanwhile = false;
    bool maximised = false;
    bool inked = false;
    test::onWindow(u"ReportPreview"_qs, [&](QDialog*) {
        printClosedMeanwhile = preview.isLaidOut() || !action(&preview, u"SavePdfAction"_qs)->isEnabled();
        maximised = preview.windowState().testFlag(Qt::WindowMaximized);
        QTRY_VERIFY(preview.isLaidOut());
        QVERIFY(action(&preview, u"SavePdfAction"_qs)->isEnabled());
        QVERIFY(action(&preview, u"PrintAction"_qs)->isEnabled());
        QVERIFY(!preview.findChild<QProgressBar*>(u"LayoutProgress"_qs)->isVisible());
        shown = preview.model().textLines();
        // The first page is drawn, not an empty grey view.
        inked = inkedDots(preview.previewWidget(), preview.model().paper) > 50;
    });
    preview.showLayout(listLayout(), data, {}, u"Список"_qs, ReportPreview::Zoom::PageWidth);
    QVERIFY(printClosedMeanwhile);
    QVERIFY(maximised);
    QVERIFY(inked);
    QCOMPARE(done.size(), 1);
    QCOMPARE(shown.size(), whole.textLines().size());
    QCOMPARE(shown, whole.textLines());
    // The pages are let go with the window.
    QCOMPARE(preview.model().pages.size(), 0);
}

// "Отмена" closes the preview at once and the layout stops where it is:
// the window is gone long before the whole layout could have ended.
void TestReportPreview::cancelStopsTheLayout()
{
    const auto data = listData(400000);
    QElapsedTimer whole;
    whole.start();
    layOutPages(listLayout(), *data, {}, [](Page&&) {});
    const qint64 wholeMs = whole.elapsed();

    ReportPreview preview;
    QSignalSpy done(&preview, &ReportPreview::laidOut);
    bool progressShown = false;
    QElapsedTimer sinceCancel;
    test::onWindow(u"ReportPreview"_qs, [&](QDialog*) {
        auto* cancel = preview.findChild<QPushButton*>(u"CancelButton"_qs);
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), u"Отмена"_qs);
        QTRY_VERIFY(preview.model().pages.size() > 0);
        progressShown = preview.findChild<QProgressBar*>(u"LayoutProgress"_qs)->isVisible();
        sinceCancel.start();
        QTest::mouseClick(cancel, Qt::LeftButton);
    }, 20000);
    preview.showLayout(listLayout(), data, {}, u"Список"_qs, ReportPreview::Zoom::PageWidth);
    QVERIFY(sinceCancel.isValid());
    QVERIFY2(sinceCancel.elapsed() < wholeMs / 2,
             qPrintable(u"%1 ms after \"Отмена\", the whole layout takes %2 ms"_qs.arg(sinceCancel.elapsed()).arg(wholeMs)));
    QVERIFY(progressShown);
    QCOMPARE(done.size(), 0);
    QVERIFY(!preview.isVisible());
    QVERIFY(preview.isLaidOut()); // no thread left behind
}

// The toolbar's page and zoom commands move and scale the view; the hours
// printout opens with its whole page in view.
void TestReportPreview::navigationAndZoom()
{
    const auto data = listData(600);
    PageModel model = layOut(listLayout(), *data);
    const int pages = int(model.pages.size());
    QVERIFY(pages >= 5);
    ReportPreview preview;
    bool ran = false;
    test::onWindow(u"ReportPreview"_qs, [&](QDialog*) {
        PageView* view = preview.previewWidget();
        QCOMPARE(view->zoomMode(), PageView::FitInView);
        QTRY_VERIFY(view->viewport()->height() > 200);
        const QSizeF paper = preview.model().paper;
        const auto pageHeight = [&] { return paper.height() * view->zoomFactor(); };
        const auto pageWidth = [&] { return paper.width() * view->zoomFactor(); };
        QTRY_VERIFY(pageHeight() <= view->viewport()->height());
        QVERIFY(pageHeight() > view->viewport()->height() * 0.8 || pageWidth() > view->viewport()->width() * 0.8);
        QCOMPARE(view->currentPage(), 1);

        action(&preview, u"FitWidthAction"_qs)->trigger();
        QCOMPARE(view->zoomMode(), PageView::FitToWidth);
        QVERIFY(pageWidth() <= view->viewport()->width());
        QVERIFY(pageWidth() > view->viewport()->width() * 0.85);

        action(&preview, u"NextPageAction"_qs)->trigger();
        action(&preview, u"NextPageAction"_qs)->trigger();
        QCOMPARE(view->currentPage(), 3);
        action(&preview, u"PreviousPageAction"_qs)->trigger();
        QCOMPARE(view->currentPage(), 2);
        // The zoom keeps the page in view.
        const qreal before = view->zoomFactor();
        action(&preview, u"ZoomInAction"_qs)->trigger();
        QVERIFY(view->zoomFactor() > before * 1.2);
        QCOMPARE(view->currentPage(), 2);
        action(&preview, u"ZoomOutAction"_qs)->trigger();
        action(&preview, u"ZoomOutAction"_qs)->trigger();
        QVERIFY(view->zoomFactor() < before);
        QCOMPARE(view->zoomMode(), PageView::CustomZoom);
        for (int i = 0; i < pages + 3; ++i)
            action(&preview, u"NextPageAction"_qs)->trigger();
        QCOMPARE(view->currentPage(), pages);
        ran = true;
    });
    preview.showReport(std::move(model), u"Табель"_qs, ReportPreview::Zoom::WholePage);
    QVERIFY(ran);
}

QTEST_MAIN(TestReportPreview)
#include "tst_report_preview.moc"
