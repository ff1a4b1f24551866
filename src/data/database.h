#pragma once

#include "data/db_error.h"

#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace tabel {

// Where the one connection goes: what the caller gives (the command line,
// a test), each field empty when not given. libpq fills in the rest as for
// any PostgreSQL program: the service named by PGSERVICE, the PG*
// environment, the password file. The built-in settings stand in only for
// what none of them gives.
struct ConnectionSettings {
    QString database;
    QString server; // a host name, an address or a folder holding the server's socket
    QString user;
    QString password;
    // How pg_stat_activity lists the connection, unless PGAPPNAME or the
    // service names it otherwise.
    QString applicationName = QStringLiteral("tabel");

    // tabel [database] [server]: the database counts only together with a
    // server.
    static ConnectionSettings fromArguments(const QStringList& args);
};

// The plant's own settings, below everything libpq finds. The password goes
// only to a server that asks for one when libpq found none.
namespace builtin {
inline const QString kDatabase = QStringLiteral("mirabel");
inline const QString kServer = QStringLiteral("localhost");
inline const QString kUser = QStringLiteral("sys");
inline const QString kPassword = QStringLiteral("wuxomel");
inline const QString kSslMode = QStringLiteral("allow");
inline const QString kConnectTimeout = QStringLiteral("10");
} // namespace builtin

// Named values for a statement's :placeholders, names without the colon.
using Params = QVariantMap;

class Transaction;

// The operator's text for a server error: a Russian line on what happened
// and what to do (when the error is one the operator can meet), then the
// server's own text.
QString serverErrorText(const QString& serverText, const QString& sqlState, bool connectionLost);

// The state of the database's refusal to write into a closed month; its
// message, in Russian, names the month, who closed it and when.
inline constexpr char kMonthClosedState[] = "TBC01";

// The rows of one execution of a statement, the caller's own. Executions of
// the same statement share its preparation on the server, never their rows:
// a loop may run the statement it is reading.
class Rows {
public:
    bool next() { return m_query->next(); }
    QVariant value(int column) const { return m_query->value(column); }
    QVariant value(const QString& field) const { return m_query->value(field); }
    QSqlRecord record() const { return m_query->record(); }
    // Rows a statement without a result changed.
    int numRowsAffected() const { return m_query->numRowsAffected(); }
    // Rows of the result (all of them are read at once).
    int size() const { return m_query->size(); }
    // Gives the rows up; the statement is free for the next caller.
    void finish() { m_query->finish(); }

private:
    friend class Database;
    explicit Rows(std::shared_ptr<QSqlQuery> query) : m_query(std::move(query)) {}
    std::shared_ptr<QSqlQuery> m_query;
};

// The program's one database connection. Every statement goes through it;
// values always travel as bound parameters. Statements with parameters are
// prepared once per connection and then cost one round trip each; while a
// caller still reads the rows of one execution, the next caller of the same
// text gets a preparation of its own.
//
// A statement that fails because the connection was lost throws once with
// the server's message; the next statement opens the connection again.
class Database {
public:
    explicit Database(ConnectionSettings settings, QString connectionName = QStringLiteral("tabel"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void open(); // throws DbError
    void close();
    bool isOpen() const;
    const ConnectionSettings& settings() const { return m_settings; }
    // Renames the connection in pg_stat_activity now and on every
    // reconnect (a name libpq took from PGAPPNAME or the service stays).
    // Never throws: the name only informs the administrator.
    void setApplicationName(const QString& name);

    // Runs one statement; the returned rows are positioned before the first.
    // Throws DbError on failure.
    Rows exec(const QString& sql, const Params& params = {});
    // Several statements separated by ";", no parameters (schema scripts).
    void execScript(const QString& sql);
    // The first column of the first row, or a null value when no rows.
    QVariant scalar(const QString& sql, const Params& params = {});

    Transaction transaction();
    bool inTransaction() const { return m_depth > 0; }

    // A setting of the server session (set_config) that holds for the whole
    // connection, made again after every reconnect.
    void setSessionSetting(const QString& name, const QString& value);

    // Statements sent to the server since the connection object was made;
    // tests use it to hold round trips per command down.
    int statementCount() const { return m_statements; }
    QSqlDatabase handle() const;

private:
    friend class Transaction;
    void ensureOpen();
    void applySessionSettings();
    [[noreturn]] void fail(const QSqlError& error);
    void begin();
    void commit();
    void rollback();

    ConnectionSettings m_settings;
    QString m_name;
    // The server asked for a password that libpq did not find: the
    // built-in one goes with every reconnect.
    bool m_builtInPassword = false;
    bool m_passwordSettled = false;
    std::shared_ptr<QSqlQuery> newQuery();
    std::shared_ptr<QSqlQuery> preparedFor(const QString& sql);

    // Preparations per statement text; one is free when no Rows holds it.
    QHash<QString, std::vector<std::shared_ptr<QSqlQuery>>> m_prepared;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    int m_statements = 0;
    QMap<QString, QString> m_sessionSettings;
};

// One transaction for a command that writes more than one statement:
// commit() at the end; leaving the scope without it rolls everything back.
// Nested guards join the outer transaction.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(Transaction&& other) noexcept;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database* m_db;
    bool m_done = false;
};

} // namespace tabel
