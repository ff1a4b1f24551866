#pragma once

#include "data/database.h"
#include "timesheet/month_sheet.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>

#include <functional>

namespace tabel {

// The history of changes to pay, as the database keeps it
// (accounts_dep.change_log): every insert, change and delete of shift
// records, maintenance records and norms, and one line per command that
// works on a whole month (rebuild, recalculation, close, reopen).

// One line a whole-month command writes for itself, in its own
// transaction, instead of a line per row. A command that rewrites recorded
// rows sets tabel.batch to 'on' for its transaction first, which keeps
// their lines out.
struct CommandRecord {
    QString table;     // smena, fatigue, h_tabel, month_close
    QString operation; // rebuild-shifts, rebuild-maintenance, recalculate, close, reopen
    int year = 0;
    int month = 0;
    int rows = 0;
};
void recordCommand(Database& db, const CommandRecord& record);

// What the window's kind list offers.
enum class HistoryKind { All, Shifts, Maintenance, Norms, Rebuilds, MonthClose };
// "Все", "Позиции смен", ... in the order of HistoryKind.
QStringList historyKindCaptions();

struct HistoryFilter {
    QDate from;         // changes made on this day or later
    QDate to;           // ... and before this day
    qint64 worker = 0;  // 0: every worker, and the commands' lines too
    HistoryKind kind = HistoryKind::All;
};

// One column of a recorded row, before and after.
struct FieldChange {
    QString field;
    QString caption;
    QString before; // empty: the row did not exist
    QString after;
    bool changed = false;
};

struct HistoryLine {
    qint64 id = 0;
    QDateTime at;
    QString table;
    QString operation;
    qint64 rowId = 0;
    int year = 0;
    int month = 0;
    int rows = 0;
    QString role;    // the program's role, when the program set it
    QString user;    // database user
    QString place;   // client address, "на сервере" for the server's socket
    QString program; // application_name
    qint64 worker = 0;
    QString workerName;
    QDate workDate;
    QList<FieldChange> fields; // every column of the row, in a fixed order

    bool isCommand() const { return fields.isEmpty() && rowId == 0; }
    QString actionText() const; // "Добавление", "Изменение", ...
    QString kindText() const;   // "Позиция", "Хоз. работы/ср. сдельная", ...
    QString changedText() const; // captions of the changed columns
    // The changed columns as they were and became ("Кол-во: 10; Время (ч.): 8");
    // an added row shows every column after, a deleted one every column before.
    QString beforeText() const;
    QString afterText() const;
};

class ChangeHistory {
public:
    explicit ChangeHistory(Database& db) : m_db(db) {}
    // Newest first.
    QList<HistoryLine> load(const HistoryFilter& filter);
    static QString sql();

private:
    Database& m_db;
};

// The list as a sheet: a title, a bold header row, then one row per line.
void writeHistorySheet(const QList<HistoryLine>& lines, const HistoryFilter& filter, const SheetWriter& write);
QStringList historyColumnTitles();
// The columns of a line in the sheet's and the window's order.
QStringList historyColumns(const HistoryLine& line);

} // namespace tabel
