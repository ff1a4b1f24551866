/*
 * Accepts hours from min through kMaxDayHours inclusive; otherwise it returns the operator's
 * message naming the field.
 */
#include "core/hours_limits.h"

namespace tabel {

std::optional<QString> hoursOutOfRange(int hours, const QString& field, int min)
{
    if (hours >= min && hours <= kMaxDayHours)
        return std::nullopt;
    return QStringLiteral("В поле «%1» можно ввести от %2 до %3 часов: больше %3 часов за день не бывает.")
        .arg(field)
        .arg(min)
        .arg(kMaxDayHours);
}

} // namespace tabel
