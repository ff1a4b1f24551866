/*
 * Turns a laid-out page model into a PDF through libharu. writeFastPdf hands a fresh Writer to
 * saveWhole. The Writer loads a regular and a bold font, draws each page's fills, then its lines,
 * then its texts, and copies the saved document to the device in 64 KiB chunks. libharu reports
 * errors through onError into m_errors, which is checked after each page and while streaming;
 * failure() turns a stored code into text. Model coordinates are millimetres from the top-left
 * corner; drawPage converts them to points from the bottom-left, as PDF expects.
 */
#include "reports/pdf_document.h"

#include "core/file_errors.h"
#include "reports/text_widths.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <hpdf.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace tabel::report {

namespace {

// 72 points per inch over 25.4 mm per inch, so a 210 mm A4 width becomes about 595.3 points.
constexpr qreal kPointsPerMm = 72.0 / 25.4;
constexpr qreal kPad = kTextPad;
const QString kEllipsis = QStringLiteral("…");


// libharu reports errors through a callback; the first one is kept and the
// writing stops at the next check.
struct Errors {
    HPDF_STATUS code = HPDF_OK;
    HPDF_STATUS detail = 0;
};

void onError(HPDF_STATUS code, HPDF_STATUS detail, void* data)
{
    auto* e = static_cast<Errors*>(data);
    if (e->code == HPDF_OK) {
        e->code = code;
        e->detail = detail;
    }
}

struct Font {
    HPDF_Font font = nullptr;
    qreal ascent = 0;  // per point of size, points
    qreal descent = 0; // negative
    // Widths at one point of size of the texts met, by text: a report's
    // names, kinds and headings come back on every page.
    QHash<QString, qreal> widths;

    // Returns the width at a size of one point: libharu gives thousandths of the font size, so a
    // raw 5000 becomes 5.0 and is 45 points at 9 pt.
    qreal width(const QString& text, const QByteArray& utf8)
    {
        auto it = widths.find(text);
        if (it != widths.end())
            return *it;
        const HPDF_TextWidth w =
            HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(utf8.constData()), HPDF_UINT(utf8.size()));
        // The cache is dropped whole past 100000 entries, so memory stays bounded on reports with
        // many distinct texts.
        if (widths.size() > 100000)
            widths.clear();
        return *widths.insert(text, w.width / 1000.0);
    }
};

class Writer {
public:
    // m_errors is declared before m_pdf, so it exists when HPDF_New stores its address; a null
    // handle is caught in write().
    Writer() : m_pdf(HPDF_New(onError, &m_errors), HPDF_Free) {}

    QString write(const PageModel& model, const QString& title, QIODevice& out)
    {
        if (!m_pdf)
            return QStringLiteral("libharu не запустился");
        HPDF_Doc pdf = m_pdf.get();
        HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
        // UTF encodings must be enabled before the UTF-8 encoder is chosen and before load() asks
        // for fonts in "UTF-8".
        HPDF_UseUTFEncodings(pdf);
        HPDF_SetCurrentEncoder(pdf, "UTF-8");
        if (!load(m_regular, reportFontFile(false)) || !load(m_bold, reportFontFile(true)))
            return failure(QStringLiteral("шрифт DejaVu Sans не найден"));
        HPDF_SetInfoAttr(pdf, HPDF_INFO_CREATOR, "Табель");
        if (!title.isEmpty())
            HPDF_SetInfoAttr(pdf, HPDF_INFO_TITLE, title.toUtf8().constData());

        // Checking after every page stops a failing document at the first bad page instead of
        // drawing the rest.
        for (const Page& page : model.pages) {
            drawPage(page, model.paper);
            if (m_errors.code != HPDF_OK)
                return failure({});
        }
        // An empty model still yields one blank page of the model's paper size.
        if (model.pages.isEmpty())
            drawPage(Page(), model.paper);
        if (HPDF_SaveToStream(pdf) != HPDF_OK)
            return failure({});
        QByteArray chunk(1 << 16, Qt::Uninitialized);
        for (;;) {
            HPDF_UINT32 size = HPDF_UINT32(chunk.size());
            const HPDF_STATUS status = HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(chunk.data()), &size);
            // errno is reset before the write, so any value left there comes from this write.
            errno = 0;
            if (size > 0 && out.write(chunk.constData(), size) != qint64(size))
                return fileErrorText(out);
            // The bytes of the last chunk arrive together with the EOF status, so they are written
            // before the loop ends.
            if (status == HPDF_STREAM_EOF)
                break;
            if (status != HPDF_OK)
                return failure({});
        }
        return {};
    }

private:
    bool load(Font& f, const QString& path)
    {
        if (path.isEmpty())
            return false;
        // HPDF_TRUE embeds the font; the returned name is what HPDF_GetFont needs.
        const char* name = HPDF_LoadTTFontFromFile(m_pdf.get(), QFile::encodeName(path).constData(), HPDF_TRUE);
        if (!name)
            return false;
        f.font = HPDF_GetFont(m_pdf.get(), name, "UTF-8");
        if (!f.font)
            return false;
        // Like widths, ascent and descent come in thousandths of the size, so dividing by 1000
        // gives points per point.
        f.ascent = HPDF_Font_GetAscent(f.font) / 1000.0;
        f.descent = HPDF_Font_GetDescent(f.font) / 1000.0;
        return true;
    }

    QString failure(const QString& why) const
    {
        if (!why.isEmpty())
            return why;
        // The code is padded to four hex digits and the detail printed in decimal.
        return QStringLiteral("ошибка libharu 0x%1 (%2)").arg(m_errors.code, 4, 16, QLatin1Char('0')).arg(m_errors.detail);
    }

    void drawPage(const Page& page, const QSizeF& paper)
    {
        HPDF_Page p = HPDF_AddPage(m_pdf.get());
        const qreal height = paper.height() * kPointsPerMm;
        HPDF_Page_SetWidth(p, HPDF_REAL(paper.width() * kPointsPerMm));
        HPDF_Page_SetHeight(p, HPDF_REAL(height));
        const auto x = [](qreal mm) { return HPDF_REAL(mm * kPointsPerMm); };
        // y flips the axis: on 297 mm paper the height is about 841.9 pt, so y(10) is about 841.9
        // − 28.3 = 813.6.
        const auto y = [height](qreal mm) { return HPDF_REAL(height - mm * kPointsPerMm); };

        for (const FillItem& f : page.fills) {
            // rgb packs 0xRRGGBB; each byte is scaled to 0–1.
            HPDF_Page_SetRGBFill(p, ((f.rgb >> 16) & 0xFF) / 255.0f, ((f.rgb >> 8) & 0xFF) / 255.0f,
                                 (f.rgb & 0xFF) / 255.0f);
            // The rectangle's origin is its bottom edge because PDF y grows upward; width and
            // height only scale, so they go through x.
            HPDF_Page_Rectangle(p, x(f.rect.left()), y(f.rect.bottom()), x(f.rect.width()), x(f.rect.height()));
            HPDF_Page_Fill(p);
        }
        if (!page.lines.isEmpty()) {
            HPDF_Page_SetRGBStroke(p, 0, 0, 0);
            for (const LineItem& l : page.lines) {
                HPDF_Page_SetLineWidth(p, x(l.width));
                HPDF_Page_MoveTo(p, x(l.line.x1()), y(l.line.y1()));
                HPDF_Page_LineTo(p, x(l.line.x2()), y(l.line.y2()));
                HPDF_Page_Stroke(p);
            }
        }
        if (page.texts.isEmpty())
            return;
        // Fills changed the fill colour, and text is painted with the fill colour, so it is reset
        // to black.
        HPDF_Page_SetRGBFill(p, 0, 0, 0);
        HPDF_Page_BeginText(p);
        // The last font and size set are remembered, so SetFontAndSize runs only when a line needs
        // a different one.
        const Font* current = nullptr;
        qreal currentSize = -1;
        // One line of text centred on the middle of [top, bottom] (mm).
        const auto setLine = [&](const TextItem& t, QString text, qreal top, qreal bottom) {
            Font& font = t.bold ? m_bold : m_regular;
            const qreal room = (t.rect.width() - 2 * kPad) * kPointsPerMm;
            QByteArray utf8 = text.toUtf8();
            const qreal unit = font.width(text, utf8);
            // As the painter does: a little smaller first, so a figure stays
            // whole, then cut with an ellipsis.
            qreal size = t.pointSize;
            // Sizes one step smaller are tried until the text fits or the floor of pointSize ×
            // kSmallestScale would be passed; size keeps the last size tried.
            for (qreal s = t.pointSize - kShrinkStep; unit * size > room && s >= t.pointSize * kSmallestScale; s -= kShrinkStep)
                size = s;
            qreal width = unit * size;
            if (width > room) {
                // One character at a time is cut and the rest is measured with the ellipsis; if
                // even the ellipsis alone does not fit, the line is not drawn.
                while (!text.isEmpty()) {
                    text.chop(1);
                    const QString cut = text + kEllipsis;
                    const QByteArray bytes = cut.toUtf8();
                    width = font.width(cut, bytes) * size;
                    if (width <= room) {
                        utf8 = bytes;
                        break;
                    }
                }
                if (text.isEmpty())
                    return;
            }
            if (&font != current || size != currentSize) {
                HPDF_Page_SetFontAndSize(p, font.font, HPDF_REAL(size));
                current = &font;
                currentSize = size;
            }
            qreal left = (t.rect.left() + kPad) * kPointsPerMm;
            if (t.align & Qt::AlignRight)
                left = (t.rect.right() - kPad) * kPointsPerMm - width;
            else if (t.align & Qt::AlignHCenter)
                left = t.rect.center().x() * kPointsPerMm - width / 2;
            // Baseline in points from the top: the line's middle plus half of ascent + descent
            // (descent is negative). With ascent 0.8, descent −0.2 and size 10 it lies 3 pt below
            // the middle.
            const qreal baseline = (top + bottom) / 2 * kPointsPerMm + (font.ascent + font.descent) * size / 2;
            HPDF_Page_TextOut(p, HPDF_REAL(left), HPDF_REAL(height - baseline), utf8.constData());
        };
        for (const TextItem& t : page.texts) {
            // A wrapped text gives one TextLine per line, each with its own rect, and each line is
            // fitted on its own.
            for (const TextLine& line : t.lines())
                setLine(t, line.text, line.rect.top(), line.rect.bottom());
        }
        HPDF_Page_EndText(p);
    }

    Errors m_errors;
    std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, void (*)(HPDF_Doc)> m_pdf;
    Font m_regular;
    Font m_bold;
};

} // namespace

bool fastPdfFontsFound()
{
    return !reportFontFile(false).isEmpty() && !reportFontFile(true).isEmpty();
}

QString writeFastPdf(const PageModel& model, const QString& path, const QString& title)
{
    // A new Writer per call, so fonts and width caches belong to one document only.
    return saveWhole(path, [&](QIODevice& out) { return Writer().write(model, title, out); });
}

} // namespace tabel::report
