#include "bench.h"

#include "register/painting_store.h"
#include "register/shift_register.h"
#include "timesheet/cell_upkeep.h"

#include <QFile>
#include <QRegularExpression>

#include <memory>
#include <stdexcept>

// The heavy commands of the program, each as the program runs it: through
// the same classes, the same statement texts and the same parameters.
// Add a command by adding an entry to the list below.

namespace tabel::bench {
namespace {

int registerReread(Context& c)
{
    // As after the login and after every dialog: all four shifts of a day,
    // records marked "ta" left out.
    ShiftRegister reg(c.dm);
    reg.setHiddenMark(u"ta"_qs);
    reg.load(c.busy);
    int rows = 0;
    for (int shift = 1; shift <= 4; ++shift)
        rows += reg.query(shift).rowCount();
    return rows;
}

QList<Statement> registerStatements(Context& c)
{
    registerReread(c);
    QList<Statement> out;
    for (int shift = 1; shift <= 4; ++shift) {
        const ResultSet& q = c.dm.smena(shift);
        out << Statement{q.sql(), q.params()};
    }
    return out;
}

// A painting operator's save as the dialog does it once its shares are
// taken: the record, the shares cleared and the hours timesheet cell in one
// transaction, then the shift's register read again. Each run takes a share
// beforehand and removes the record afterwards, untimed.
constexpr qint64 kBenchPainter = 950;
constexpr int kBenchShift = 2;
std::unique_ptr<PaintingStore> benchPainting;
qint64 benchSaved = 0;

void takeBenchShare(Context& c)
{
    benchPainting->openOutput(kBenchShift, c.busy, ShareMode::Painting);
    std::optional<ShareSource> source = benchPainting->currentSource();
    if (!source || benchPainting->addShare(*source) != PaintingStore::AddOutcome::Added)
        throw std::runtime_error("painting-save: no output to share on the busy day");
}

void paintingSetUp(Context& c)
{
    ShiftRegister reg(c.dm);
    reg.setHiddenMark(u"ta"_qs);
    reg.load(c.busy);
    benchPainting = std::make_unique<PaintingStore>(c.db);
    if (!benchPainting->takePainter(kBenchPainter))
        throw std::runtime_error("painting-save: the painter is held by another connection");
    takeBenchShare(c);
}

int paintingSave(Context& c)
{
    const auto saved = benchPainting->save({c.busy, kBenchShift, 8, ShareMode::Painting});
    if (!saved)
        throw std::runtime_error("painting-save: nothing saved");
    benchSaved = saved->id;
    ResultSet& shift = c.dm.smena(kBenchShift);
    shift.reopenKeepingRow();
    return shift.rowCount();
}

void paintingTearDown(Context& c)
{
    c.db.exec(u"delete from accounts_dep.smena where id = :id"_qs, {{u"id"_qs, benchSaved}});
    CellUpkeep(c.db).afterDelete(CellRef{kBenchPainter, kBenchShift, c.busy});
    takeBenchShare(c);
}

} // namespace

const QList<Command>& commands()
{
    static const QList<Command> list = {
        {u"register"_qs, u"register re-read, Smena1..Smena4 of the busy day"_qs, registerReread, {}, {},
         registerStatements},
        {u"oper"_qs, u"price list (Oper)"_qs,
         [](Context& c) {
             c.dm.oper().reopen();
             return c.dm.oper().rowCount();
         },
         {}, {},
         [](Context& c) { return QList<Statement>{{c.dm.oper().sql(), c.dm.oper().params()}}; }},
        {u"painting-save"_qs, u"painting operator's save with its timesheet cell, shift 2 re-read"_qs, paintingSave,
         paintingSetUp, paintingTearDown},
    };
    return list;
}

Command sqlFileCommand(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    QStringList texts;
    for (const QString& part : QString::fromUtf8(f.readAll()).split(QRegularExpression(u";[ \\t]*(\\n|$)"_qs))) {
        // Comment lines go: the driver's placeholder parser does not skip them.
        QStringList kept;
        for (const QString& l : part.split(u'\n'))
            if (!l.trimmed().startsWith(u"--"))
                kept << l;
        const QString sql = kept.join(u'\n').trimmed();
        if (!sql.isEmpty())
            texts << sql;
    }
    auto statements = [texts](Context& c) {
        const Params all = {{u"data"_qs, c.busy},
                            {u"date1"_qs, c.monthStart},
                            {u"date2"_qs, c.monthEnd},
                            {u"mnth"_qs, c.monthStart.month()},
                            {u"yea"_qs, c.monthStart.year()}};
        QList<Statement> out;
        for (const QString& sql : texts) {
            Params bound;
            for (auto it = all.cbegin(); it != all.cend(); ++it)
                if (sql.contains(QRegularExpression(u"(?<!:):"_qs + it.key() + u"\\b"_qs)))
                    bound.insert(it.key(), it.value());
            out << Statement{sql, bound};
        }
        return out;
    };
    Command cmd;
    cmd.name = u"sql:"_qs + path;
    cmd.what = u"statements of "_qs + path.section(u'/', -1);
    cmd.statements = statements;
    cmd.run = [statements](Context& c) {
        int rows = 0;
        for (const Statement& s : statements(c)) {
            auto q = c.db.exec(s.sql, s.params);
            while (q.next())
                ++rows;
        }
        return rows;
    };
    return cmd;
}

} // namespace tabel::bench
