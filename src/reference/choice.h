#pragma once

#include <QString>
#include <QtGlobal>

namespace tabel {

// What a reference list opened as a chooser hands to the window that
// opened it: the chosen row's id and its name.
struct Choice {
    qint64 id = 0;
    QString name;
};

} // namespace tabel
