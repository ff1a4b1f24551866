#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace tabel::report {

// The reports print in DejaVu Sans, regular and bold, on screen, on paper
// and in the PDF alike. Where its files are: TABEL_FONT_DIR first, then
// where Debian and most distributions keep them; empty when not found.
QString reportFontFile(bool bold);

// How wide a text prints, read from the font files' own advance widths, so
// the layout can wrap a long text to its cell without a painting library
// (it runs in tabel-batch and on the preview's thread too). Kerning only
// ever narrows a DejaVu text, so a line measured here fits where the
// painters set it. Without the font files every character counts as the
// font's widest letters do, which still wraps rather than cuts.
class TextWidths {
public:
    // The widths of the installed DejaVu Sans, read once; safe to use from
    // any thread.
    static const TextWidths& reportFont();

    // Width in millimetres of `text` set at `pointSize`.
    qreal width(QStringView text, qreal pointSize, bool bold) const;

    // `text` broken into lines that fit `room` millimetres: at spaces
    // (dropped at the break) and after a hyphen or a slash between letters
    // (a code such as "СО-1250" stays whole). A word that
    // fits at three quarters of the size stays whole (the painters set a
    // line that is a little too wide a little smaller, so a figure is never
    // broken); a longer one is broken between its characters. A text with
    // line breaks of its own keeps them.
    QStringList wrap(const QString& text, qreal room, qreal pointSize, bool bold) const;

    // The widths of these font files; a file that cannot be read counts
    // every character as wide as the font's widest letters.
    TextWidths(const QString& regularFile, const QString& boldFile);
    ~TextWidths();

private:
    struct Face;
    const Face& face(bool bold) const { return bold ? *m_bold : *m_regular; }

    std::unique_ptr<Face> m_regular;
    std::unique_ptr<Face> m_bold;
};

} // namespace tabel::report
