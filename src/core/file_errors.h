#pragma once

#include <QString>

namespace tabel {

// Why a file could not be written, in the operator's words, from the
// system's error number (errno) right after the failure: no access, no such
// folder, disk full, read-only, ... The system's own texts are English.
QString fileErrorText(int systemError);

} // namespace tabel
