#include "core/file_errors.h"

#include <cerrno>

namespace tabel {

QString fileErrorText(int systemError)
{
    switch (systemError) {
    case EACCES:
    case EPERM:
        return QStringLiteral("нет доступа: нет прав на запись в эту папку или в этот файл");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("нет такой папки");
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("на диске не хватает места");
    case EROFS:
        return QStringLiteral("диск или папка только для чтения");
    case EISDIR:
        return QStringLiteral("по этому пути находится папка, а не файл");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов: закройте лишние программы");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("файл занят другой программой");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода диска");
    default:
        return QStringLiteral("ошибка записи (код системы %1)").arg(systemError);
    }
}

} // namespace tabel
