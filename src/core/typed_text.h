#pragma once

#include <QString>

namespace tabel {

// Text an operator typed or pasted, as a text column of `limit` characters
// keeps it: control characters (tab, escape, line breaks) dropped, cut after
// `limit` characters counted as the server counts them (code points, so an
// emoji is one and is never split in half). A lone half of a surrogate pair
// is dropped too.
QString fitTypedText(const QString& text, int limit);

// Characters as the server counts them.
int codePointCount(const QString& text);

} // namespace tabel
