/*
 * Registers two calendar commands with the batch front. calendar import FILE loads a
 * production-calendar year from XML, and calendar show --year ГГГГ prints a stored year's days
 * off. Both set needsPeriod to false and carry their own synopsis, so each gets a usage line of
 * its own.
 */
#include "batch/calendar_commands.h"

#include "batch/batch.h"
#include "data/calendar_store.h"

#include <QFile>
#include <QTextStream>

namespace tabel::batch {

void addCalendarCommands(Batch& batch)
{
    // readsInput makes run() take the word after import as r.input and refuse the command without
    // it, so the lambda gets a non-empty name.
    Command import;
    import.verb = u"calendar"_qs;
    import.what = u"import"_qs;
    import.description = u"год производственного календаря из файла XML; файл с ошибками не загружается"_qs;
    import.needsPeriod = false;
    import.readsInput = true;
    import.synopsis = u"ФАЙЛ"_qs;
    import.run = [](Database& db, const Request& r) {
        QFile f(r.input);
        if (!f.open(QIODevice::ReadOnly))
            throw CommandFailed(u"Файл %1 не открывается: %2"_qs.arg(r.input, f.errorString()));
        // The whole file is read into memory. Any refused line becomes a failure with exit code 1
        // that lists every refused line, one per line.
        const CalendarStore::ImportResult result = CalendarStore(db).importFile(f.readAll());
        if (!result.refused.isEmpty()) {
            throw CommandFailed(u"календарь не загружен: в файле %1 есть строки, которые нельзя принять:\n"_qs.arg(r.input)
                                + result.refused.join(u'\n'));
        }
        *r.out << result.doneText() << u'\n';
    };
    batch.add(import);

    Command show;
    show.verb = u"calendar"_qs;
    show.what = u"show"_qs;
    show.description = u"нерабочие дни года, по одному в строке: ДД.ММ.ГГГГ и причина"_qs;
    show.needsPeriod = false;
    // needsYear makes run() require --year, so *r.year is set when the lambda runs.
    show.needsYear = true;
    show.synopsis = u"--year ГГГГ"_qs;
    show.run = [](Database& db, const Request& r) {
        const WorkCalendar calendar = CalendarStore(db).year(*r.year);
        for (const QString& line : daysOffLines(calendar, *r.year))
            *r.out << line << u'\n';
    };
    batch.add(show);
}

} // namespace tabel::batch
