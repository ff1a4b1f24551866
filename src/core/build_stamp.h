#pragma once

#include <QString>

#include <optional>

namespace tabel {

// When the program was built: the date as YYYYMMDD and the time of day in
// seconds. The version row compares stamps to stop outdated clients.
struct BuildStamp {
    int date = 0;
    int time = 0;

    // "20241015.81658", as the login caption shows it.
    QString text() const { return QString::number(date) + u'.' + QString::number(time); }
    friend auto operator<=>(const BuildStamp&, const BuildStamp&) = default;
};

// Reads the compiler's texts: date "Oct 15 2024" (day padded with a blank),
// time "22:40:58".
std::optional<BuildStamp> parseBuildStamp(const char* dateText, const char* timeText);

// The stamp of this build of the program. It and the version live in a
// library that only the programs link, so that a new stamp re-links them
// and nothing else.
BuildStamp programBuildStamp();
// The release, as the package carries it: "1.0.0".
QString programVersion();
// What --version prints: "tabel 1.0.0 (build 20241015.81658)".
QString versionLine(const QString& program);

} // namespace tabel
