/*
 * Turns the rows of accounts_dep.change_log into lines a person can read, and writes one line per
 * whole-month command. ChangeHistory::load runs kLoadSql with a HistoryFilter and parses each
 * row's old and new JSON into a FieldChange list through fieldsOf. It also takes the work date
 * from the recorded row. HistoryLine's text methods then derive the action, kind, changed, before
 * and after texts from operation and fields. historyColumns lays them out in the order of
 * historyColumnTitles, which both the window's grid and writeHistorySheet index by position.
 */
#include "timesheet/change_history.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace tabel {
namespace {

// old_row and new_row are not written here, so load builds no fields for such a line, one of the
// two things isCommand checks.
const QString kRecordSql = uR"(
insert into accounts_dep.change_log (table_name, operation, year, month, row_count)
values (:table_name, :operation, :year, :month, :row_count))"_qs;

// The worker of a recorded row: w_id of a shift record, id_p of a
// maintenance record; a change that moved a record to another worker counts
// for both.
const QString kLoadSql = uR"(
select h.id, h.changed_at, h.app_role, h.db_user, h.client_addr, h.app_name, h.table_name, h.operation,
       h.row_id, h.year, h.month, h.row_count, h.old_row::text as s_old, h.new_row::text as s_new,
       w.worker, p.fio
  from accounts_dep.change_log h
  cross join lateral (select coalesce(h.new_row ->> 'w_id', h.new_row ->> 'id_p',
                                      h.old_row ->> 'w_id', h.old_row ->> 'id_p')::numeric::bigint as worker) w
  left join accounts_dep.person p on p.id = w.worker
 where h.changed_at >= cast(:date1 as date) and h.changed_at < cast(:date2 as date)
   and (coalesce(cast(:tables as text), '') = '' or h.table_name = any (string_to_array(cast(:tables as text), ',')))
   and (cast(:worker as bigint) = 0
        or cast(:worker as bigint) in ((h.old_row ->> 'w_id')::numeric, (h.new_row ->> 'w_id')::numeric,
                                       (h.old_row ->> 'id_p')::numeric, (h.new_row ->> 'id_p')::numeric))
 order by h.changed_at desc, h.id desc)"_qs;

using Captions = QList<std::pair<QString, QString>>;

// Every column of a recorded table in the order the office reads a record.
const Captions& captionsOf(const QString& table)
{
    // This order is the order of every FieldChange list, so of the details grid and of the
    // Было/Стало texts. A column of the row missing here still shows after these, under its raw
    // name.
    static const Captions smena = {
        {u"data"_qs, u"Дата"_qs},         {u"smena"_qs, u"Смена"_qs},    {u"w_id"_qs, u"Рабочий"_qs},
        {u"i_id"_qs, u"Изделие"_qs},      {u"o_id"_qs, u"Операция"_qs},  {u"color"_qs, u"Цвет"_qs},
        {u"cena"_qs, u"Цена"_qs},         {u"kol_vo"_qs, u"Кол-во"_qs},  {u"brak"_qs, u"Брак"_qs},
        {u"time"_qs, u"Время (ч.)"_qs},   {u"ok"_qs, u"Отметка"_qs},     {u"prize"_qs, u"Премия"_qs},
        {u"vvod"_qs, u"Заведен"_qs},      {u"id_doc"_qs, u"Документ ERP"_qs},
        {u"id_doc_item"_qs, u"Строка документа ERP"_qs}, {u"f_gds_qty_use"_qs, u"Кол-во ТМЦ ERP"_qs},
        {u"id_gds_use"_qs, u"ТМЦ ERP"_qs}, {u"id_cons_use"_qs, u"Расход ERP"_qs}};
    static const Captions fatigue = {
        {u"d_date"_qs, u"Дата"_qs},        {u"id_p"_qs, u"Рабочий"_qs},   {u"id_o"_qs, u"Вид работ"_qs},
        {u"id_nom"_qs, u"Ном. группа"_qs}, {u"cnt"_qs, u"Часы"_qs},       {u"price"_qs, u"Цена"_qs},
        {u"i_holiday"_qs, u"Выходной"_qs}, {u"i_night"_qs, u"Ночные"_qs}, {u"i_smena"_qs, u"Смена"_qs},
        {u"i_mnth"_qs, u"Месяц"_qs},       {u"i_year"_qs, u"Год"_qs}};
    static const Captions norm = {{u"o_id"_qs, u"Операция"_qs}, {u"norma"_qs, u"Норма"_qs},
                                  {u"price"_qs, u"Цена"_qs},    {u"prize"_qs, u"Премия"_qs}};
    // An unknown table gets no captions: all its columns then show under their own names, sorted,
    // with id left out.
    static const Captions none;
    if (table == u"smena")
        return smena;
    if (table == u"fatigue")
        return fatigue;
    if (table == u"norm")
        return norm;
    return none;
}

// Null and missing values give an empty text, which joined and historyColumns then leave out.
// Bools become да/нет.
QString valueText(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::Bool:
        return v.toBool() ? u"да"_qs : u"нет"_qs;
    case QJsonValue::Double:
        // Up to 15 significant digits with a decimal comma: 8.5 gives "8,5" and 10 gives "10".
        return QString::number(v.toDouble(), 'g', 15).replace(u'.', u',');
    case QJsonValue::String: {
        const QString s = v.toString();
        // Dates and moments as the office writes them, day first.
        if (const QDate d = QDate::fromString(s.left(10), Qt::ISODate); d.isValid() && s.size() >= 10
            && (s.size() == 10 || s[10] == u'T')) {
            const QString day = d.toString(u"dd.MM.yyyy"_qs);
            const QString time = s.mid(11, 5);
            return time.isEmpty() || time == u"00:00" ? day : day + u' ' + time;
        }
        return s;
    }
    // Arrays and objects fall through to compact JSON text.
    default:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    }
}

QJsonObject objectOf(const QVariant& text)
{
    // A null column (no old row for an insert, no new row for a delete) gives an empty object.
    // Text that is not a JSON object does too.
    if (text.isNull())
        return {};
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

QList<FieldChange> fieldsOf(const QString& table, const QJsonObject& before, const QJsonObject& after)
{
    QList<FieldChange> fields;
    // Both sides empty means a command line, and it gets no fields at all.
    if (before.isEmpty() && after.isEmpty())
        return fields;
    const Captions& captions = captionsOf(table);
    QStringList seen;
    const auto add = [&](const QString& field, const QString& caption) {
        seen << field;
        FieldChange f{field, caption, valueText(before.value(field)), valueText(after.value(field)), false};
        // A column is marked changed only when both rows exist. An insert or a delete therefore
        // marks nothing, and fields with no captions stay unmarked. Values are compared as JSON
        // values, not as their texts.
        f.changed = !before.isEmpty() && !after.isEmpty() && before.value(field) != after.value(field);
        fields << f;
    };
    for (const auto& [field, caption] : captions)
        add(field, caption);
    // Columns the table has gained since: shown under their own names.
    QStringList rest = (after.isEmpty() ? before : after).keys();
    rest.sort();
    for (const QString& field : rest) {
        if (field != u"id" && !seen.contains(field))
            add(field, field);
    }
    return fields;
}

// For an update only the changed columns are listed, even one that became empty. Otherwise every
// column with a value is listed, for example "Кол-во: 10; Время (ч.): 8".
QString joined(const QList<FieldChange>& fields, bool onlyChanged, bool after)
{
    QStringList parts;
    for (const FieldChange& f : fields) {
        if (onlyChanged && !f.changed)
            continue;
        const QString& value = after ? f.after : f.before;
        if (!onlyChanged && value.isEmpty())
            continue;
        parts << f.caption + u": "_qs + value;
    }
    return parts.join(u"; "_qs);
}

// An empty text turns off the table condition in kLoadSql. Any other value is split on commas
// there, so one kind could name several tables.
QString tablesOf(HistoryKind kind)
{
    switch (kind) {
    case HistoryKind::All: return {};
    case HistoryKind::Shifts: return u"smena"_qs;
    case HistoryKind::Maintenance: return u"fatigue"_qs;
    case HistoryKind::Norms: return u"norm"_qs;
    case HistoryKind::Rebuilds: return u"h_tabel"_qs;
    case HistoryKind::MonthClose: return u"month_close"_qs;
    }
    // Reached only for a value outside the enum, and then it acts as All.
    return {};
}

} // namespace

void recordCommand(Database& db, const CommandRecord& r)
{
    db.exec(kRecordSql, {{u"table_name"_qs, r.table},
                         {u"operation"_qs, r.operation},
                         {u"year"_qs, r.year},
                         {u"month"_qs, r.month},
                         {u"row_count"_qs, r.rows}});
}

QStringList historyKindCaptions()
{
    return {u"Все"_qs, u"Позиции смен"_qs, u"Хоз. работы и ср. сдельная"_qs, u"Нормы и цены"_qs,
            u"Перестроение табеля"_qs, u"Закрытие месяцев"_qs};
}

QString HistoryLine::actionText() const
{
    static const QList<std::pair<QString, QString>> actions = {
        {u"insert"_qs, u"Добавление"_qs},
        {u"update"_qs, u"Изменение"_qs},
        {u"delete"_qs, u"Удаление"_qs},
        {u"truncate"_qs, u"Очистка таблицы"_qs},
        {u"rebuild-shifts"_qs, u"Перестроение табеля по сменам"_qs},
        {u"rebuild-maintenance"_qs, u"Перестроение табеля хоз. работ"_qs},
        {u"recalculate"_qs, u"Расчет ср. сдельной"_qs},
        {u"close"_qs, u"Закрытие месяца"_qs},
        {u"reopen"_qs, u"Открытие месяца"_qs}};
    for (const auto& [op, text] : actions) {
        if (op == operation)
            return text;
    }
    // An operation with no caption is shown as stored.
    return operation;
}

QString HistoryLine::kindText() const
{
    if (table == u"smena")
        return u"Позиция"_qs;
    if (table == u"fatigue")
        return u"Хоз. работы/ср. сдельная"_qs;
    if (table == u"norm")
        return u"Норма"_qs;
    if (table == u"h_tabel")
        return u"Табель"_qs;
    if (table == u"month_close")
        return u"Месяц"_qs;
    // An unknown table is shown under its own name.
    return table;
}

QString HistoryLine::changedText() const
{
    QStringList names;
    for (const FieldChange& f : fields) {
        if (f.changed)
            names << f.caption;
    }
    return names.join(u", "_qs);
}

QString HistoryLine::beforeText() const
{
    if (operation == u"update")
        return joined(fields, true, false);
    if (operation == u"delete")
        return joined(fields, false, false);
    // An insert, or a command line, has nothing before.
    return {};
}

QString HistoryLine::afterText() const
{
    if (operation == u"update")
        return joined(fields, true, true);
    if (operation == u"insert")
        return joined(fields, false, true);
    // A command line carries only its month and row count. A line with month 0 shows nothing
    // after.
    if (isCommand() && month > 0) {
        return u"Месяц %1, строк: %2"_qs.arg(monthNumber(year, month)).arg(rows);
    }
    return {};
}

QString ChangeHistory::sql()
{
    return kLoadSql;
}

QList<HistoryLine> ChangeHistory::load(const HistoryFilter& filter)
{
    // date2 is exclusive, which is why filter.to is the day after the last one shown. A nonzero
    // worker matches only rows whose old or new w_id or id_p equals it, so command lines, which
    // store no row, drop out.
    Rows q = m_db.exec(kLoadSql, {{u"date1"_qs, filter.from},
                                  {u"date2"_qs, filter.to},
                                  {u"tables"_qs, tablesOf(filter.kind)},
                                  {u"worker"_qs, filter.worker}});
    QList<HistoryLine> lines;
    while (q.next()) {
        HistoryLine l;
        l.id = q.value(0).toLongLong();
        // The moment is turned to local time for display.
        l.at = q.value(1).toDateTime().toLocalTime();
        l.role = q.value(2).toString();
        l.user = q.value(3).toString();
        // A null client address is shown as the server.
        l.place = q.value(4).isNull() ? u"на сервере"_qs : q.value(4).toString();
        l.program = q.value(5).toString();
        l.table = q.value(6).toString();
        l.operation = q.value(7).toString();
        l.rowId = q.value(8).toLongLong();
        l.year = q.value(9).toInt();
        l.month = q.value(10).toInt();
        l.rows = q.value(11).toInt();
        const QJsonObject before = objectOf(q.value(12));
        const QJsonObject after = objectOf(q.value(13));
        l.worker = q.value(14).toLongLong();
        l.workerName = q.value(15).toString().trimmed();
        l.fields = fieldsOf(l.table, before, after);
        // The work date comes from the row as it became, or as it was when it was deleted. A norm
        // row has neither date field, so its date stays invalid and its column empty.
        const QJsonObject& row = after.isEmpty() ? before : after;
        const QString dateField = l.table == u"fatigue" ? u"d_date"_qs : u"data"_qs;
        l.workDate = QDate::fromString(row.value(dateField).toString().left(10), Qt::ISODate);
        lines << l;
    }
    return lines;
}

QStringList historyColumnTitles()
{
    return {u"Когда"_qs,      u"Действие"_qs, u"Вид"_qs,  u"Запись"_qs,       u"Рабочий"_qs,
            u"Дата работ"_qs, u"Изменено"_qs, u"Было"_qs, u"Стало"_qs,        u"Роль"_qs,
            u"Пользователь БД"_qs, u"Рабочее место"_qs, u"Программа"_qs};
}

QStringList historyColumns(const HistoryLine& l)
{
    QString worker;
    // The worker is shown as "name (number)", as the bare number when the person has no name, and
    // is left empty for 0.
    if (l.worker != 0)
        worker = l.workerName.isEmpty() ? QString::number(l.worker) : l.workerName + u" ("_qs + QString::number(l.worker) + u')';
    return {l.at.toString(u"dd.MM.yyyy HH:mm:ss"_qs),
            l.actionText(),
            l.kindText(),
            l.rowId != 0 ? QString::number(l.rowId) : QString(),
            worker,
            l.workDate.isValid() ? l.workDate.toString(u"dd.MM.yyyy"_qs) : QString(),
            l.changedText(),
            l.beforeText(),
            l.afterText(),
            l.role,
            l.user,
            l.place,
            l.program};
}

void writeHistorySheet(const QList<HistoryLine>& lines, const HistoryFilter& filter, const SheetWriter& write)
{
    // Every value as text (a worker's number or a date must not turn into
    // a figure), each column fitted to what it holds.
    write(1, 1,
          u"История изменений с %1 по %2"_qs.arg(filter.from.toString(u"dd.MM.yyyy"_qs),
                                               filter.to.addDays(-1).toString(u"dd.MM.yyyy"_qs)),
          month_cell::boldText);
    const QStringList titles = historyColumnTitles();
    for (int c = 0; c < titles.size(); ++c)
        write(c + 1, 2, titles[c], month_cell::boldText);
    // Row 1 holds the title and row 2 the headers. write takes the column first, then the row,
    // both counted from 1.
    int row = 3;
    for (const HistoryLine& l : lines) {
        const QStringList columns = historyColumns(l);
        for (int c = 0; c < columns.size(); ++c) {
            // Empty cells are not written at all.
            if (!columns[c].isEmpty())
                write(c + 1, row, columns[c], month_cell::text);
        }
        ++row;
    }
}

} // namespace tabel
