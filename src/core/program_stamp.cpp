#include "core/build_stamp.h"

namespace tabel {

extern const char kBuildDate[];
extern const char kBuildTime[];

// The texts come from build_moment.cpp, compiled on every build, so the
// stamp is the moment the program was built, not when a file last changed.
BuildStamp programBuildStamp()
{
    return parseBuildStamp(kBuildDate, kBuildTime).value_or(BuildStamp{});
}

QString programVersion()
{
    return QStringLiteral(TABEL_VERSION);
}

QString versionLine(const QString& program)
{
    return program + u' ' + programVersion() + u" (build "_qs + programBuildStamp().text() + u')';
}

} // namespace tabel
