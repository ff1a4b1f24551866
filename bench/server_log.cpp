#include "server_log.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <stdexcept>

namespace tabel::bench {

bool ServerLog::readable() const
{
    QFile f(m_path);
    return f.open(QIODevice::ReadOnly);
}

qint64 ServerLog::end() const
{
    return QFileInfo(m_path).size();
}

ServerTime ServerLog::collect(qint64 from, qint64 pid, const QString& marker) const
{
    // The cluster's default line prefix: "%m [%p] ". Lines that do not start
    // with it continue a statement text of several lines.
    static const QRegularExpression line(uR"(^\S+ \S+ \S+ \[(\d+)\] (\w+):  (.*)$)"_qs);
    static const QRegularExpression duration(uR"(^duration: ([0-9.]+) ms  (statement|execute|parse|bind)\b(.*)$)"_qs);

    // The server writes a statement's line before it tells the client the
    // statement is done, but give the file system a moment all the same.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the server log " + m_path.toStdString());
        f.seek(from);
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        ServerTime t;
        for (const QString& text : lines) {
            const auto m = line.match(text);
            if (!m.hasMatch() || m.captured(1).toLongLong() != pid)
                continue;
            if (m.captured(2) == u"ERROR") {
                ++t.errors;
                continue;
            }
            const auto d = duration.match(m.captured(3));
            if (!d.hasMatch())
                continue;
            if (d.captured(3).contains(marker))
                return t;
            t.ms += d.captured(1).toDouble();
            if (d.captured(2) == u"statement" || d.captured(2) == u"execute")
                ++t.statements;
        }
        QThread::msleep(50);
    }
    throw std::runtime_error("the server log has no line for the marker " + marker.toStdString()
                             + " (is log_min_duration_statement = 0 set for the database?)");
}

} // namespace tabel::bench
