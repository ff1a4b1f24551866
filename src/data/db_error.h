#pragma once

#include <QString>

#include <exception>

namespace tabel {

// A failed statement, a lost connection or a value that does not convert.
// Carries the text the operator reads: for a server's refusal a Russian line
// on what happened, then the server's own message.
class DbError : public std::exception {
public:
    enum class Source { Program, Server };
    explicit DbError(QString message, Source source = Source::Program)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_source(source)
    {
    }
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }
    // The server refused (or the connection failed), as opposed to a rule of
    // the program that already speaks the operator's language.
    bool fromServer() const { return m_source == Source::Server; }

private:
    QString m_message;
    QByteArray m_utf8;
    Source m_source;
};

// The operator's text of an error thrown while `command` ran ("Не удалось
// сохранить позицию"): the command's line above a server's refusal; the
// program's own messages stay as they are.
QString commandErrorText(const QString& command, const std::exception& e);

} // namespace tabel
