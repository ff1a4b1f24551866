#include "data/database.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <libpq-fe.h>

#include <mutex>
#include <utility>

namespace tabel {

namespace {

// libpq takes each setting from the connection string first, then from the
// service file, then from the environment, then from its own defaults. The
// built-in settings belong just above libpq's defaults, and the environment
// is the one level below the service file that a program can fill: so while
// a connection is made, each PG variable that is not set holds the built-in
// value, and is removed again afterwards (programs started from here, such
// as the spreadsheet viewer, must not inherit it). The lock keeps two
// threads' connects from editing the environment at once.
class BuiltInFallbacks {
public:
    BuiltInFallbacks() : m_lock(mutex())
    {
        const std::pair<const char*, const QString&> fallbacks[] = {
            {"PGDATABASE", builtin::kDatabase}, {"PGHOST", builtin::kServer},
            {"PGUSER", builtin::kUser},         {"PGSSLMODE", builtin::kSslMode},
            {"PGCONNECT_TIMEOUT", builtin::kConnectTimeout},
        };
        for (const auto& [name, value] : fallbacks) {
            if (!qEnvironmentVariableIsSet(name)) {
                qputenv(name, value.toLocal8Bit());
                m_set.push_back(name);
            }
        }
    }
    ~BuiltInFallbacks()
    {
        for (const char* name : m_set)
            qunsetenv(name);
    }
    BuiltInFallbacks(const BuiltInFallbacks&) = delete;
    BuiltInFallbacks& operator=(const BuiltInFallbacks&) = delete;

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    std::lock_guard<std::mutex> m_lock;
    std::vector<const char*> m_set;
};

// A value for a libpq connection string.
QString quoted(QString value)
{
    value.replace(u'\\', u"\\\\"_qs).replace(u'\'', u"\\'"_qs);
    return u'\'' + value + u'\'';
}

// The server options libpq would send by itself (the service's "options",
// else PGOPTIONS). Naming options in the connection string makes libpq drop
// those, so the program's own are added to them rather than sent instead.
QString optionsLibpqFinds()
{
    QString found;
    if (PQconninfoOption* defaults = PQconndefaults()) {
        for (const PQconninfoOption* o = defaults; o->keyword; ++o) {
            if (qstrcmp(o->keyword, "options") == 0 && o->val)
                found = QString::fromLocal8Bit(o->val).trimmed();
        }
        PQconninfoFree(defaults);
    }
    return found;
}

// Asks libpq itself, with the same settings, whether the connection failed
// for want of a password: the server asked and neither PGPASSWORD nor the
// password file (as libpq reads it, permissions included) had one.
bool serverWantsAPassword(const ConnectionSettings& s, const QString& password, const QString& appName,
                          const QString& options)
{
    std::vector<QByteArray> keys, values;
    const auto add = [&](const char* key, const QString& value) {
        if (!value.isEmpty()) {
            keys.emplace_back(key);
            values.push_back(value.toLocal8Bit());
        }
    };
    add("host", s.server);
    add("dbname", s.database);
    add("user", s.user);
    add("password", password);
    add("fallback_application_name", appName);
    add("options", options);
    std::vector<const char*> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(k.data(), v.data(), 0);
    const bool wants = conn && PQstatus(conn) == CONNECTION_BAD && PQconnectionNeedsPassword(conn);
    PQfinish(conn);
    return wants;
}

} // namespace

ConnectionSettings ConnectionSettings::fromArguments(const QStringList& args)
{
    ConnectionSettings s;
    const QString server = args.value(1);
    if (!server.isEmpty()) {
        s.database = args.value(0);
        s.server = server;
    }
    return s;
}

Database::Database(ConnectionSettings settings, QString connectionName)
    : m_settings(std::move(settings)), m_name(std::move(connectionName))
{
}

Database::~Database()
{
    m_prepared.clear();
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_name) && handle().isOpen();
}

void Database::open()
{
    m_prepared.clear();
    m_depth = 0;
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? handle() : QSqlDatabase::addDatabase(u"QPSQL"_qs, m_name);
    if (!db.isValid())
        throw DbError(u"Драйвер PostgreSQL (QPSQL) не установлен."_qs);
    db.close();
    // Only what the caller gave goes into the connection string; for the
    // port, the password and everything else libpq asks its own sources.
    db.setDatabaseName(m_settings.database);
    db.setHostName(m_settings.server);
    db.setUserName(m_settings.user);

    const BuiltInFallbacks fallbacks;
    // Day-first date texts must read right after every reconnect too, so
    // the order travels with the connection itself, after whatever the
    // administrator's options say. No JIT unless they ask for it: the
    // planner prices the reports' per-line subqueries so high that it
    // compiles them for seconds, longer than they take to run.
    const QString options = (u"-c jit=off "_qs + optionsLibpqFinds() + u" -c DateStyle=ISO,DMY"_qs).simplified();
    // The driver turns ";" into the separator of the connection string.
    db.setConnectOptions(u"fallback_application_name="_qs + quoted(m_settings.applicationName)
                         + u";options="_qs + quoted(options));

    const auto password = [this] { return m_builtInPassword ? builtin::kPassword : m_settings.password; };
    db.setPassword(password());
    bool opened = db.open();
    // Asked until a connection has been made: then it is settled, and a
    // reconnect to a server out of reach waits for one timeout, not two.
    if (!opened && !m_passwordSettled && password().isEmpty()
        && serverWantsAPassword(m_settings, password(), m_settings.applicationName, options)) {
        m_builtInPassword = true;
        db.setPassword(password());
        opened = db.open();
    }
    m_passwordSettled = m_passwordSettled || opened;
    if (!opened)
        throw DbError(u"Нет связи с сервером базы данных. Проверьте сеть и сервер и повторите команду.\n\n"_qs
                      + db.lastError().text().trimmed());
    applySessionSettings();
}

void Database::setSessionSetting(const QString& name, const QString& value)
{
    m_sessionSettings.insert(name, value);
    if (isOpen())
        applySessionSettings();
}

void Database::applySessionSettings()
{
    // A reconnect starts a new session: what the program told the server
    // about itself must be told again.
    for (auto it = m_sessionSettings.cbegin(); it != m_sessionSettings.cend(); ++it) {
        QSqlQuery q(handle());
        ++m_statements;
        if (!q.prepare(u"select set_config(:name, :value, false)"_qs))
            fail(q.lastError());
        q.bindValue(u":name"_qs, it.key());
        q.bindValue(u":value"_qs, it.value());
        if (!q.exec())
            fail(q.lastError());
    }
}

void Database::setApplicationName(const QString& name)
{
    const QString was = m_settings.applicationName;
    m_settings.applicationName = name;
    if (!isOpen())
        return;
    // One round trip at the login rather than a preparation and its run:
    // the texts are the program's own, quoted by the driver.
    const auto literal = [this](const QString& text) {
        QSqlField field(u"name"_qs, QMetaType(QMetaType::QString));
        field.setValue(text);
        return handle().driver()->formatValue(field);
    };
    try {
        exec(u"select set_config('application_name', "_qs + literal(name)
             + u", false) where current_setting('application_name') = "_qs + literal(was));
    } catch (const DbError&) {
        // A lost connection takes the new name with it when it reconnects.
    }
}

void Database::close()
{
    m_prepared.clear();
    m_depth = 0;
    if (QSqlDatabase::contains(m_name))
        handle().close();
}

void Database::ensureOpen()
{
    if (!isOpen())
        open();
}

QString serverErrorText(const QString& serverText, const QString& sqlState, bool connectionLost)
{
    // A Russian line saying what happened and what to do; the server's own
    // text stays below it for the administrator.
    QString first;
    if (connectionLost || sqlState.startsWith(u"08"_qs) || sqlState.startsWith(u"57P"_qs)) {
        first = u"Связь с сервером базы данных потеряна. Повторите команду: программа подключится заново."_qs;
    } else if (sqlState == u"57014"_qs) {
        first = u"Команда отменена на сервере базы данных (истекло время ожидания или её прервал администратор); ничего не записано."_qs;
    } else if (sqlState == u"22003"_qs) {
        first = u"Число вне допустимого диапазона: уменьшите значение."_qs;
    } else if (sqlState == u"22001"_qs) {
        first = u"Текст длиннее, чем допускает поле: сократите его."_qs;
    } else if (sqlState == u"22P02"_qs || sqlState == u"22007"_qs || sqlState == u"22008"_qs) {
        first = u"Значение записано в неверном формате."_qs;
    } else if (sqlState == u"22012"_qs) {
        first = u"Деление на ноль при расчёте."_qs;
    } else if (sqlState.startsWith(u"22"_qs)) {
        first = u"Значение не подходит для базы данных."_qs;
    } else if (sqlState == u"23505"_qs) {
        first = u"Такая запись уже есть."_qs;
    } else if (sqlState == u"23503"_qs) {
        first = u"Запись связана с другими данными: команда не выполнена."_qs;
    } else if (sqlState == u"23502"_qs) {
        first = u"Не заполнено обязательное поле."_qs;
    } else if (sqlState.startsWith(u"23"_qs)) {
        first = u"Значение не допускается правилами базы данных."_qs;
    } else if (sqlState == u"40001"_qs || sqlState == u"40P01"_qs || sqlState == u"55P03"_qs) {
        first = u"Данные заняты другим рабочим местом. Повторите команду."_qs;
    } else if (sqlState.startsWith(u"40"_qs)) {
        first = u"Транзакция отменена сервером базы данных; ничего не записано. Повторите команду."_qs;
    } else if (sqlState == u"42501"_qs || sqlState.startsWith(u"28"_qs)) {
        first = u"Нет прав на эту команду в базе данных: обратитесь к администратору."_qs;
    } else if (sqlState.startsWith(u"53"_qs)) {
        first = u"Серверу базы данных не хватает места на диске или памяти: обратитесь к администратору."_qs;
    } else if (sqlState.startsWith(u"P0"_qs)) {
        first = u"База данных отказала в команде по своему правилу."_qs;
    } else if (sqlState.startsWith(u"42"_qs)) {
        first = u"Сервер базы данных не понял команду: база данных не соответствует этой версии программы."_qs;
    } else {
        first = u"Сервер базы данных не выполнил команду."_qs;
    }
    QString server = serverText.trimmed();
    // The driver appends the state in brackets, "()" when it has none.
    if (server.endsWith(u"()"_qs))
        server = server.chopped(2).trimmed();
    return server.isEmpty() ? first : first + u"\n\n"_qs + server;
}

QString commandErrorText(const QString& command, const std::exception& e)
{
    const auto* db = dynamic_cast<const DbError*>(&e);
    const QString text = db ? db->message() : QString::fromUtf8(e.what());
    if (command.isEmpty() || (db && !db->fromServer()))
        return text;
    return command + u".\n"_qs + text;
}

// The first line of a server's error without its severity ("ERROR:  ")
// and without the driver's "(SQLSTATE)" at the end.
static QString primaryMessage(const QString& serverText)
{
    QString line = serverText.trimmed().section(u'\n', 0, 0);
    if (const qsizetype colon = line.indexOf(u":  "_qs); colon >= 0)
        line = line.mid(colon + 3);
    static const QRegularExpression state(u"\\([0-9A-Z]{5}\\)$"_qs);
    return line.remove(state).trimmed();
}

void Database::fail(const QSqlError& error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // A refusal the database words for the operator itself (a closed month:
    // which, who closed it and when) is the whole message; the trigger's
    // context below it is for nobody.
    if (error.nativeErrorCode() == QLatin1String(kMonthClosedState))
        throw DbError(primaryMessage(text), DbError::Source::Server);
    // Was it the statement or the connection? A trivial statement tells
    // (inside a transaction the rollback then closes a lost connection).
    bool lost = false;
    QSqlQuery ping(handle());
    if (!ping.exec(u"select 1"_qs)) {
        if (m_depth == 0) {
            lost = true;
            close();
        } else {
            // An aborted transaction refuses the ping with a state of its
            // own; a connection that is gone gives none.
            lost = ping.lastError().nativeErrorCode().isEmpty();
        }
    }
    throw DbError(serverErrorText(text, error.nativeErrorCode(), lost), DbError::Source::Server);
}

std::shared_ptr<QSqlQuery> Database::newQuery()
{
    auto q = std::make_shared<QSqlQuery>(handle());
    // Read every row at once: a result streamed row by row would stop the
    // connection from running anything else until it was read to the end.
    q->setForwardOnly(false);
    q->setNumericalPrecisionPolicy(QSql::HighPrecision);
    return q;
}

std::shared_ptr<QSqlQuery> Database::preparedFor(const QString& sql)
{
    auto& pool = m_prepared[sql];
    for (const auto& q : pool) {
        if (q.use_count() == 1)
            return q;
    }
    auto q = newQuery();
    ++m_statements;
    if (!q->prepare(sql)) {
        fail(q->lastError());
    }
    pool.push_back(q);
    return q;
}

Rows Database::exec(const QString& sql, const Params& params)
{
    ensureOpen();
    std::shared_ptr<QSqlQuery> q;
    bool ok = false;
    if (params.isEmpty()) {
        q = newQuery();
        ++m_statements;
        ok = q->exec(sql);
    } else {
        q = preparedFor(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q->bindValue(u':' + it.key(), it.value());
        ++m_statements;
        ok = q->exec();
    }
    if (!ok) {
        const QSqlError e = q->lastError();
        q.reset();
        fail(e);
    }
    return Rows(std::move(q));
}

void Database::execScript(const QString& sql)
{
    exec(sql);
}

QVariant Database::scalar(const QString& sql, const Params& params)
{
    Rows q = exec(sql, params);
    QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

Transaction Database::transaction()
{
    return Transaction(*this);
}

void Database::begin()
{
    if (m_depth == 0) {
        m_rollbackOnly = false;
        ensureOpen();
        ++m_statements;
        if (!handle().transaction())
            fail(handle().lastError());
    }
    ++m_depth;
}

void Database::commit()
{
    if (--m_depth > 0)
        return;
    if (m_rollbackOnly) {
        // An inner part failed and was rolled back: the whole command is void.
        m_rollbackOnly = false;
        ++m_statements;
        handle().rollback();
        throw DbError(u"Транзакция отменена: часть команды не выполнилась."_qs);
    }
    ++m_statements;
    if (!handle().commit()) {
        // A refused COMMIT has ended the transaction on the server already; a
        // rollback now would only draw a warning from it.
        const QSqlError e = handle().lastError();
        const bool lost = e.nativeErrorCode().isEmpty();
        if (lost)
            close(); // the next command reconnects
        throw DbError(serverErrorText(e.databaseText().isEmpty() ? e.text() : e.databaseText(), e.nativeErrorCode(),
                                      lost),
                      DbError::Source::Server);
    }
}

void Database::rollback()
{
    if (--m_depth > 0) {
        m_rollbackOnly = true;
        return;
    }
    m_rollbackOnly = false;
    ++m_statements;
    if (!handle().rollback())
        close(); // the connection is gone; the next command reconnects
}

Transaction::Transaction(Database& db) : m_db(&db)
{
    m_db->begin();
}

Transaction::Transaction(Transaction&& other) noexcept : m_db(other.m_db), m_done(other.m_done)
{
    other.m_done = true;
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db->rollback();
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    m_db->commit();
}

} // namespace tabel
