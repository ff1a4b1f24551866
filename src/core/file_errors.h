#pragma once

#include <QString>

#include <functional>

class QIODevice;

namespace tabel {

// Why a file could not be written, in the operator's words, from the
// system's error number (errno) right after the failure: no access, no such
// folder, disk full, read-only, ... The system's own texts are English.
QString fileErrorText(int systemError);
// The same for a device that failed: the system's reason where it gave one
// (errno, cleared before the call that failed), the device's own text
// otherwise.
QString fileErrorText(const QIODevice& device);

// Writes `path` so that it appears complete or not at all: `write` fills a
// file beside it, which replaces `path` only when `write` returns an empty
// string. Returns an empty string when done, otherwise why not.
QString saveWhole(const QString& path, const std::function<QString(QIODevice& out)>& write);

} // namespace tabel
