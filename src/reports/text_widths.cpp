/*
 * Measures text in millimetres from the advance widths stored in DejaVu TrueType files, which it
 * reads byte by byte, and breaks text into lines that fit a cell width. Each Face keeps one
 * advance per Basic Multilingual Plane character, and a font file that cannot be read gives way to
 * a flat width per character. TextWidths holds one regular and one bold Face. reportFont() builds
 * a single shared instance from the files that reportFontFile finds, and wrap() measures words
 * through width().
 */
#include "reports/text_widths.h"

#include "reports/page_model.h"

#include <QDir>
#include <QFile>

#include <array>

namespace tabel::report {

namespace {

// One point is 1/72 inch, and an inch is 25.4 mm.
constexpr qreal kMmPerPoint = 25.4 / 72.0;
// What a character of an unreadable font counts as, in ems: about the
// width of DejaVu's widest small letters.
constexpr qreal kFallbackEm = 0.7;

// Big-endian reads that answer 0 past the end, so a damaged file gives
// wrong widths, never a crash.
class Bytes {
public:
    explicit Bytes(const QByteArray& data) : m_data(data) {}
    quint32 u16(qint64 at) const
    {
        if (at < 0 || at + 2 > m_data.size())
            return 0;
        const auto* p = reinterpret_cast<const uchar*>(m_data.constData()) + at;
        return quint32(p[0]) << 8 | p[1];
    }
    // Two 16-bit reads, with the high half shifted up; past the end, both halves come back as 0.
    quint32 u32(qint64 at) const { return u16(at) << 16 | u16(at + 2); }
    // Looks up a table by its four-byte tag in the TrueType table directory. The count is at
    // offset 4, and the 16-byte records start at 12, with the table offset 8 bytes into each
    // record. It returns -1 if the tag is absent.
    qint64 table(const char* tag) const
    {
        const quint32 count = u16(4);
        for (quint32 i = 0; i < count; ++i) {
            const qint64 record = 12 + 16 * qint64(i);
            if (m_data.mid(record, 4) == QByteArray(tag, 4))
                return u32(record + 8);
        }
        return -1;
    }

private:
    // Only a reference is held, so the array must outlive this object; read() keeps its local data
    // alive for as long as the reader is used.
    const QByteArray& m_data;
};

} // namespace

struct TextWidths::Face {
    // An entry for every UTF-16 code unit, so any QChar::unicode() indexes it without a bounds
    // check.
    std::array<quint16, 0x10000> advance{};
    qreal unitsPerEm = 1000;

    // Reads the advance of every character the font's Unicode map (format
    // 4, the Basic Multilingual Plane) names; characters it lacks get the
    // missing-glyph box, as they print.
    bool read(const QString& path)
    {
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray data = file.readAll();
        const Bytes b(data);
        const qint64 head = b.table("head"), hhea = b.table("hhea"), hmtx = b.table("hmtx"), cmap = b.table("cmap");
        if (head < 0 || hhea < 0 || hmtx < 0 || cmap < 0 || b.u16(head + 18) == 0)
            return false;
        // A zero units-per-em was rejected above because width() divides by it.
        unitsPerEm = b.u16(head + 18);
        const quint32 metrics = b.u16(hhea + 34);
        if (metrics == 0)
            return false;
        const auto glyphAdvance = [&](quint32 glyph) {
            // Glyphs at or past numberOfHMetrics reuse the last advance, following the TrueType
            // rule. hmtx records are 4 bytes, with the advance first.
            return quint16(b.u16(hmtx + 4 * qint64(qMin(glyph, metrics - 1))));
        };
        qint64 map = -1;
        for (quint32 i = 0, n = b.u16(cmap + 2); i < n && map < 0; ++i) {
            const qint64 record = cmap + 4 + 8 * qint64(i);
            const quint32 platform = b.u16(record), encoding = b.u16(record + 2);
            const qint64 at = cmap + b.u32(record + 4);
            // Only a format-4 subtable under Windows Unicode BMP (3,1) or any Unicode platform (0)
            // is accepted, and the first one found wins.
            if (((platform == 3 && encoding == 1) || platform == 0) && b.u16(at) == 4)
                map = at;
        }
        if (map < 0)
            return false;
        // Characters the map leaves out keep the advance of glyph 0, the missing-glyph box.
        advance.fill(glyphAdvance(0));
        const quint32 segments = b.u16(map + 6) / 2;
        const qint64 ends = map + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                     offsets = deltas + 2 * segments;
        for (quint32 s = 0; s < segments; ++s) {
            const quint32 first = b.u16(starts + 2 * s), last = b.u16(ends + 2 * s);
            const quint32 delta = b.u16(deltas + 2 * s), rangeOffset = b.u16(offsets + 2 * s);
            // The c < 0xFFFF bound skips the terminating 0xFFFF segment and keeps c+1 from
            // wrapping.
            for (quint32 c = first; c <= last && c < 0xFFFF; ++c) {
                quint32 glyph = 0;
                if (rangeOffset == 0) {
                    glyph = (c + delta) & 0xFFFF;
                } else {
                    // The glyph id is read at the address of this segment's idRangeOffset entry
                    // plus the offset, stepped by 2 bytes per character past the first. A zero
                    // there means a missing glyph and stays 0 without the delta.
                    glyph = b.u16(offsets + 2 * s + rangeOffset + 2 * (c - first));
                    if (glyph != 0)
                        glyph = (glyph + delta) & 0xFFFF;
                }
                advance[c] = glyphAdvance(glyph);
            }
        }
        return true;
    }

    void fallback()
    {
        unitsPerEm = 1000;
        // Each character is 700 of 1000 units, so at 10 pt it is 0.7 × 10 × 0.3528 ≈ 2.47 mm.
        advance.fill(quint16(kFallbackEm * 1000));
    }
};

QString reportFontFile(bool bold)
{
    const QString name = bold ? QStringLiteral("DejaVuSans-Bold.ttf") : QStringLiteral("DejaVuSans.ttf");
    QStringList dirs;
    // TABEL_FONT_DIR is searched first; after it come the usual Linux font folders and then the
    // user's own, and the first existing file wins.
    if (qEnvironmentVariableIsSet("TABEL_FONT_DIR"))
        dirs << qEnvironmentVariable("TABEL_FONT_DIR");
    dirs << QStringLiteral("/usr/share/fonts/truetype/dejavu") << QStringLiteral("/usr/share/fonts/dejavu")
         << QStringLiteral("/usr/share/fonts/TTF") << QStringLiteral("/usr/local/share/fonts")
         << QDir::homePath() + QStringLiteral("/.local/share/fonts");
    for (const QString& d : dirs) {
        const QString path = QDir(d).filePath(name);
        if (QFile::exists(path))
            return path;
    }
    // An empty path makes Face::read fail at once, so the flat fallback widths are used.
    return {};
}

TextWidths::TextWidths(const QString& regularFile, const QString& boldFile)
    : m_regular(std::make_unique<Face>()), m_bold(std::make_unique<Face>())
{
    if (!m_regular->read(regularFile))
        m_regular->fallback();
    if (!m_bold->read(boldFile))
        m_bold->fallback();
}

TextWidths::~TextWidths() = default;

const TextWidths& TextWidths::reportFont()
{
    // Built once, on the first call, and shared by every later caller.
    static const TextWidths widths(reportFontFile(false), reportFontFile(true));
    return widths;
}

qreal TextWidths::width(QStringView text, qreal pointSize, bool bold) const
{
    const Face& f = face(bold);
    quint64 units = 0;
    for (const QChar c : text)
        units += f.advance[c.unicode()];
    // For example, with advances 1000 and 1200 and unitsPerEm 2048, "AB" at 10 pt gives 2200/2048
    // × 10 × 0.3528 ≈ 3.79 mm.
    return qreal(units) / f.unitsPerEm * pointSize * kMmPerPoint;
}

QStringList TextWidths::wrap(const QString& text, qreal room, qreal pointSize, bool bold) const
{
    // A cell narrower than a letter is left to the painters to cut.
    if ((!text.contains(u'\n') && width(text, pointSize, bold) <= room) || room < pointSize * kMmPerPoint)
        return {text};
    QStringList lines;
    const qreal space = width(u" ", pointSize, bold);
    for (const QStringView paragraph : QStringView(text).split(u'\n')) {
        // An empty paragraph, from "\n\n", measures 0 and is kept as an empty line.
        if (width(paragraph, pointSize, bold) <= room) {
            lines << paragraph.toString();
            continue;
        }
        QString line;
        qreal lineWidth = 0;
        bool spaceBefore = false; // whether the word in hand followed a space
        const auto finishLine = [&] {
            if (!line.isEmpty())
                lines << line;
            line.clear();
            lineWidth = 0;
        };
        const auto addWord = [&](QStringView word) {
            const qreal w = width(word, pointSize, bold);
            // No space is added at the start of a line, or after a break at "-" or "/".
            const qreal gap = line.isEmpty() || !spaceBefore ? 0.0 : space;
            if (lineWidth + gap + w <= room) {
                if (gap > 0)
                    line += u' ';
                line += word;
                lineWidth += gap + w;
                return;
            }
            finishLine();
            if (w <= room) {
                line = word.toString();
                lineWidth = w;
            } else if (w * kSmallestScale <= room) {
                // A word that would fit only when set smaller is kept whole on a line of its own
                // and is never split.
                lines << word.toString();
            } else {
                // Too long for the cell even set smaller: broken between
                // characters, each piece as long as fits.
                for (const QChar c : word) {
                    const qreal cw = width(QStringView(&c, 1), pointSize, bold);
                    if (!line.isEmpty() && lineWidth + cw > room)
                        finishLine();
                    line += c;
                    lineWidth += cw;
                }
            }
        };
        qsizetype start = 0;
        // Runs of spaces give empty slices, which are skipped, so they collapse into one gap.
        for (qsizetype i = 0; i <= paragraph.size(); ++i) {
            const bool end = i == paragraph.size();
            const QChar c = end ? QChar() : paragraph[i];
            if (end || c == u' ') {
                if (i > start)
                    addWord(paragraph.sliced(start, i - start));
                spaceBefore = true;
                start = i + 1;
            } else if ((c == u'-' || c == u'/') && i > start && paragraph[i - 1].isLetter() && i + 1 < paragraph.size()
                       && paragraph[i + 1].isLetter()) {
                addWord(paragraph.sliced(start, i + 1 - start));
                spaceBefore = false;
                start = i + 1;
            }
        }
        // Flushes the last partial line of the paragraph, so a following paragraph always starts
        // on a new line.
        finishLine();
    }
    return lines;
}

} // namespace tabel::report
