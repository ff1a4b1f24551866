#include "batch/batch.h"
#include "batch/month_commands.h"
#include "batch/calendar_commands.h"
#include "batch/timesheet_commands.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTextStream>

#include <cstdio>

// tabel-batch: the office's month-end exports from a script, without windows.
int main(int argc, char* argv[])
{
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
