#include "app/shell.h"
#include "app/tabel_application.h"
#include "core/build_stamp.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstring>

// tabel [database] [server]
int main(int argc, char* argv[])
{
    // Answered before the application object exists: an administrator asks
    // over ssh or from a package script, where there is no display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", qPrintable(tabel::versionLine(u"tabel"_qs)));
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("%s\n", u"Использование: tabel [БАЗА СЕРВЕР]\n"
                            "  СЕРВЕР — имя или адрес сервера PostgreSQL либо папка его сокета.\n"
                            "  Без аргументов — подключение из PGSERVICE, переменных PG* и файла паролей,\n"
                            "  недостающее — по умолчанию (база mirabel на localhost).\n"
                            "  --version  версия и сборка программы"_qs.toLocal8Bit().constData());
        return 0;
    }

    tabel::TabelApplication app(argc, argv);
    app.setApplicationName(u"Табель"_qs);
    app.setApplicationVersion(tabel::programVersion());
    // The desktop entry's name: the task bar groups the windows under its icon.
    app.setDesktopFileName(u"tabel"_qs);
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(u":/icons/tabel-%1.png"_qs.arg(size), QSize(size, size));
    app.setWindowIcon(icon);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

    // Russian captions on the standard buttons ("Да", "Нет", "Отмена").
    QTranslator qtbase;
    if (qtbase.load(QLocale(QLocale::Russian), u"qtbase"_qs, u"_"_qs,
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtbase);

    const QStringList args = app.arguments().mid(1);
    tabel::Shell shell(tabel::ConnectionSettings::fromArguments(args), tabel::programBuildStamp());
    if (!shell.start())
        return 1;
    shell.showLogin();
    if (shell.ending())
        return 0;
    return app.exec();
}
