/*
 * Sets environment variables for one scope, and reads saved workbooks back as JSON by running the
 * Python dump script over them.
 */
#include "spreadsheet.h"

#include "test_database.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace tabel::test {

EnvScope::EnvScope(const char* name, const QByteArray& value)
    : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
{
    qputenv(name, value);
}

EnvScope::~EnvScope()
{
    // An earlier value is restored even when it was empty; a variable that was unset is unset
    // again.
    if (m_had)
        qputenv(m_name, m_old);
    else
        qunsetenv(m_name);
}

QList<QJsonObject> readWorkbooks(const QStringList& paths)
{
    // One empty object per path, so a failure still gives a list as long as the input.
    QList<QJsonObject> books;
    for (int i = 0; i < paths.size(); ++i)
        books << QJsonObject();
    if (paths.isEmpty())
        return books;
    QProcess python;
    python.start(u"python3"_qs, QStringList{sourceDir() + u"/tests/support/xlsx_dump.py"_qs} + paths);
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning().noquote() << "xlsx_dump.py failed:" << python.readAllStandardError();
        return books;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(python.readAllStandardOutput());
    // For a single path the script's output is read as one object, for several as an array in path
    // order.
    if (paths.size() == 1) {
        books[0] = doc.object();
        return books;
    }
    const QJsonArray all = doc.array();
    for (int i = 0; i < paths.size() && i < all.size(); ++i)
        books[i] = all[i].toObject();
    return books;
}

QJsonObject readWorkbook(const QString& path)
{
    return readWorkbooks({path}).first();
}

} // namespace tabel::test
