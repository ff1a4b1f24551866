// tabel-bench: times the program's heavy commands on the bench plant with
// the server's own statement durations. bench/run.sh makes the database
// and calls this; see bench/README.md.

#include "bench.h"
#include "server_log.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

using namespace tabel;
using namespace tabel::bench;

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    const auto n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

QString literal(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return u'\'' + v.toDate().toString(Qt::ISODate) + u'\'';
    if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong)
        return v.toString();
    return u'\'' + v.toString().replace(u'\'', u"''"_qs) + u'\'';
}

// EXPLAIN (ANALYZE) of a statement with named placeholders: prepared on the
// server with positional ones, then explained with the values, so the
// server plans it as it plans the program's first executions.
void explain(Database& db, const Statement& s, int index)
{
    QString sql = s.sql;
    QStringList args;
    int n = 0;
    for (auto it = s.params.cbegin(); it != s.params.cend(); ++it) {
        const QRegularExpression ph(u"(?<!:):"_qs + it.key() + u"\\b"_qs);
        if (!sql.contains(ph))
            continue;
        sql.replace(ph, u"$"_qs + QString::number(++n));
        args << literal(it.value());
    }
    const QString name = u"bench_explain_%1"_qs.arg(index);
    out() << "\n-- " << s.sql.simplified().left(160) << (s.sql.size() > 160 ? "..." : "") << "\n";
    if (!args.isEmpty())
        out() << "-- values: " << args.join(u", "_qs) << "\n";
    out().flush();
    db.exec(u"prepare "_qs + name + u" as "_qs + sql);
    auto q = db.exec(u"explain (analyze, buffers) execute "_qs + name
                     + (args.isEmpty() ? QString() : u'(' + args.join(u", "_qs) + u')'));
    while (q.next())
        out() << q.value(0).toString() << "\n";
    db.exec(u"deallocate "_qs + name);
}

struct Figures {
    QString name;
    QString what;
    int runs = 0;
    int firstStatements = 0;
    int statements = 0;
    double firstMs = 0;
    double minMs = 0;
    double medianMs = 0;
    double maxMs = 0;
    double clientMs = 0;
    int rows = -1;
    int errors = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // The PDF of a report needs fonts, never a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(u"Times the program's heavy commands on the bench plant (bench/run.sh calls it)."_qs);
    p.addHelpOption();
    p.addOptions({
        {u"db"_qs, u"Bench database."_qs, u"name"_qs, u"tabel_bench"_qs},
        {u"host"_qs, u"Server: host or socket folder."_qs, u"host"_qs},
        {u"log"_qs, u"The server's log file."_qs, u"file"_qs},
        {u"busy"_qs, u"The busy day (YYYY-MM-DD)."_qs, u"date"_qs},
        {u"runs"_qs, u"Runs per command (default 7)."_qs, u"n"_qs, u"7"_qs},
        {u"explain"_qs, u"Print EXPLAIN (ANALYZE, BUFFERS) of each command's queries instead of timing."_qs},
        {u"list"_qs, u"List the commands."_qs},
    });
    p.addPositionalArgument(u"command"_qs, u"Commands to time (default: all); sql:FILE runs the statements of a file."_qs);
    p.process(app);

    if (p.isSet(u"list"_qs)) {
        for (const Command& c : commands())
            out() << c.name.leftJustified(22) << c.what << "\n";
        out() << QStringLiteral("sql:FILE").leftJustified(22) << "the statements of an .sql file\n";
        return 0;
    }

    QList<Command> chosen;
    try {
        const QStringList names = p.positionalArguments();
        if (names.isEmpty())
            chosen = commands();
        for (const QString& name : names) {
            if (name.startsWith(u"sql:")) {
                chosen << sqlFileCommand(name.mid(4));
                continue;
            }
            auto it = std::find_if(commands().cbegin(), commands().cend(),
                                   [&](const Command& c) { return c.name == name; });
            if (it == commands().cend())
                throw std::runtime_error("no command " + name.toStdString() + " (--list shows them)");
            chosen << *it;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tabel-bench: %s\n", e.what());
        return 2;
    }

    ConnectionSettings settings;
    settings.database = p.value(u"db"_qs);
    if (p.isSet(u"host"_qs))
        settings.server = p.value(u"host"_qs);
    const QDate busy = p.isSet(u"busy"_qs) ? QDate::fromString(p.value(u"busy"_qs), Qt::ISODate) : QDate::currentDate();
    const QDate monthStart(busy.year(), busy.month(), 1);
    const ServerLog log(p.value(u"log"_qs));
    const bool explaining = p.isSet(u"explain"_qs);
    const int runs = std::max(1, p.value(u"runs"_qs).toInt());
    if (!explaining && !log.readable()) {
        std::fprintf(stderr, "tabel-bench: cannot read the server log (--log)\n");
        return 2;
    }

    QList<Figures> table;
    int failures = 0;
    for (const Command& cmd : chosen) {
        Figures fig{cmd.name, cmd.what};
        try {
            // A connection of its own per command: its first run prepares
            // its statements, as the program's first run after the login.
            Database db(settings, u"bench-"_qs + cmd.name);
            db.open();
            DataModule dm(db);
            Context ctx{db, dm, busy, monthStart, monthStart.addMonths(1)};
            if (explaining) {
                if (!cmd.statements) {
                    out() << "\n== " << cmd.name << ": no queries to explain\n";
                    continue;
                }
                out() << "\n== " << cmd.name << ": " << cmd.what << "\n";
                const QList<Statement> list = cmd.statements(ctx);
                for (int i = 0; i < list.size(); ++i)
                    explain(db, list[i], i);
                continue;
            }
            const qint64 pid = db.scalar(u"select pg_backend_pid()"_qs).toLongLong();
            if (cmd.setUp)
                cmd.setUp(ctx);
            QList<double> server, client;
            QList<int> stmts;
            for (int run = 0; run < runs; ++run) {
                const qint64 from = log.end();
                QElapsedTimer timer;
                timer.start();
                const int rows = cmd.run(ctx);
                const double wall = timer.nsecsElapsed() / 1e6;
                const QString marker = u"tabel-bench end %1 %2"_qs.arg(cmd.name).arg(run);
                db.exec(u"select '"_qs + marker + u'\'');
                const ServerTime t = log.collect(from, pid, marker);
                if (cmd.tearDown)
                    cmd.tearDown(ctx);
                if (run == 0) {
                    fig.firstStatements = t.statements;
                    fig.firstMs = t.ms;
                }
                server << t.ms;
                client << wall;
                stmts << t.statements;
                fig.rows = rows;
                fig.errors += t.errors;
            }
            fig.runs = runs;
            fig.statements = stmts.last();
            fig.medianMs = median(server);
            fig.minMs = *std::min_element(server.cbegin(), server.cend());
            fig.maxMs = *std::max_element(server.cbegin(), server.cend());
            fig.clientMs = median(client);
        } catch (const DbError& e) {
            std::fprintf(stderr, "tabel-bench: %s: %s\n", qPrintable(cmd.name), qPrintable(e.message()));
            ++failures;
            fig.errors = -1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tabel-bench: %s: %s\n", qPrintable(cmd.name), e.what());
            ++failures;
            fig.errors = -1;
        }
        table << fig;
    }
    if (explaining)
        return failures ? 1 : 0;

    out() << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                 .arg(u"command"_qs, -22)
                 .arg(u"stmts"_qs, 9)
                 .arg(u"server ms first"_qs, 16)
                 .arg(u"min"_qs, 9)
                 .arg(u"median"_qs, 9)
                 .arg(u"max"_qs, 9)
                 .arg(u"client ms"_qs, 10)
                 .arg(u"rows"_qs, 7)
                 .arg(u"what"_qs);
    for (const Figures& f : table) {
        if (f.errors < 0) {
            out() << f.name.leftJustified(22) << " FAILED (see above)  " << f.what << "\n";
            continue;
        }
        const QString stmts = f.firstStatements == f.statements
                                  ? QString::number(f.statements)
                                  : u"%1/%2"_qs.arg(f.firstStatements).arg(f.statements);
        out() << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9%10\n")
                     .arg(f.name, -22)
                     .arg(stmts, 9)
                     .arg(f.firstMs, 16, 'f', 1)
                     .arg(f.minMs, 9, 'f', 1)
                     .arg(f.medianMs, 9, 'f', 1)
                     .arg(f.maxMs, 9, 'f', 1)
                     .arg(f.clientMs, 10, 'f', 1)
                     .arg(f.rows, 7)
                     .arg(f.what)
                     .arg(f.errors ? u" (%1 server errors)"_qs.arg(f.errors) : QString());
    }
    out() << "stmts: statements the server ran (first run/later runs when they differ); "
             "server ms: the server's own durations; client ms: median wall time at the client; "
             "runs per command: " << runs << "\n";
    // Server times are wall times: a busy machine stretches them.
    QFile load(u"/proc/loadavg"_qs);
    if (load.open(QIODevice::ReadOnly))
        out() << "load average: " << QString::fromLatin1(load.readAll()).section(u' ', 0, 2) << "\n";
    return failures ? 1 : 0;
}
