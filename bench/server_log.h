#pragma once

#include <QString>

namespace tabel::bench {

// What the server logged for one backend between two points: the bench
// database runs with log_min_duration_statement = 0, so every statement
// leaves a "duration: ... ms" line with the server's own time.
struct ServerTime {
    int statements = 0;   // statements executed (simple or extended protocol)
    double ms = 0;        // server time, parse and bind steps included
    int errors = 0;       // statements the server refused
};

class ServerLog {
public:
    explicit ServerLog(QString path) : m_path(std::move(path)) {}

    bool readable() const;
    // Where the log ends now; what a command logs comes after it.
    qint64 end() const;
    // The lines of backend `pid` from `from` up to the line of the marker
    // statement `marker` (which is not counted). Waits a little for the
    // marker to appear; throws std::runtime_error when it does not.
    ServerTime collect(qint64 from, qint64 pid, const QString& marker) const;

private:
    QString m_path;
};

} // namespace tabel::bench
