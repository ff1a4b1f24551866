/*
 * Cleans typed or pasted text for a length-limited column, dropping control characters and line
 * breaks, and counts and cuts by code points so surrogate pairs stay whole.
 */
#include "core/typed_text.h"

namespace tabel {
namespace {

bool dropped(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    // Line and paragraph separators go along with control characters.
    return category == QChar::Other_Control || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

} // namespace

QString fitTypedText(const QString& text, int limit)
{
    QString out;
    out.reserve(text.size());
    int count = 0;
    for (qsizetype i = 0; i < text.size() && count < limit; ++i) {
        const QChar c = text.at(i);
        // A well-formed pair is tested as one code point, kept or dropped together, and counts
        // once toward the limit.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
            if (dropped(code))
                continue;
            out += c;
            out += text.at(i);
            ++count;
            continue;
        }
        // A surrogate that reaches here has no partner and is dropped.
        if (c.isSurrogate() || dropped(c.unicode()))
            continue;
        out += c;
        ++count;
    }
    return out;
}

int codePointCount(const QString& text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A pair counts once, the same way fitTypedText counts toward its limit.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

} // namespace tabel
