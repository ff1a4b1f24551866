#include "batch/batch.h"
#include "batch/month_commands.h"
#include "batch/calendar_commands.h"
#include "batch/timesheet_commands.h"
#include "core/build_stamp.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTextStream>

#include <cstdio>
#include <cstring>

// tabel-batch: the office's month-end exports from a script, without windows.
int main(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", qPrintable(tabel::versionLine(QStringLiteral("tabel-batch"))));
        return 0;
    }
    // PDFs need fonts and a paint device but never a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A script reads standard error for the command's own outcome only;
    // Qt's notes about the headless platform (no runtime folder, no
    // display hints) are not that.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QGuiApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("tabel-batch"));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

    QTextStream out(stdout);
    QTextStream err(stderr);
    tabel::batch::Batch batch;
    tabel::batch::addReportCommands(batch);
    tabel::batch::addTimesheetCommands(batch);
    tabel::batch::addGroupSheetCommands(batch);
    tabel::batch::addMonthCommands(batch);
    tabel::batch::addCalendarCommands(batch);
    return batch.run(app.arguments().mid(1), out, err);
}
