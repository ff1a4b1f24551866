/*
 * Turns system error numbers into messages for the operator and writes files whole through
 * QSaveFile. saveWhole clears errno before each call that can fail. fileErrorText on the device
 * then reports the system's reason for that very call, or the device's own text when errno stayed
 * zero.
 */
#include "core/file_errors.h"

#include <QSaveFile>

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
        // Unlisted codes keep their number in the message so they can still be looked up.
        return QStringLiteral("ошибка записи (код системы %1)").arg(systemError);
    }
}

QString fileErrorText(const QIODevice& device)
{
    return errno != 0 ? fileErrorText(errno) : device.errorString();
}

QString saveWhole(const QString& path, const std::function<QString(QIODevice& out)>& write)
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return fileErrorText(file);
    const QString failed = write(file);
    if (!failed.isEmpty()) {
        // cancelWriting drops the partial file and leaves any existing file at path as it was; the
        // writer's own message is returned unchanged.
        file.cancelWriting();
        return failed;
    }
    errno = 0;
    if (!file.commit())
        return fileErrorText(file);
    return {};
}

} // namespace tabel
