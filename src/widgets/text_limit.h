#pragma once

class QLineEdit;

namespace tabel {

// Lets a name box hold at most `limit` characters as the server counts them
// (an emoji is one character and is never cut in half) and keeps control
// characters pasted in (tab, escape, line breaks) out of it.
void limitText(QLineEdit* edit, int limit);

} // namespace tabel
