#pragma once

#include <QString>

#include <optional>

namespace tabel {

// A record holds the hours of one day: nobody works more than 24. A shift
// record, a helper's or a painter's hours may be 0; a maintenance record
// counts at least one hour.
inline constexpr int kMaxDayHours = 24;
inline constexpr int kMinShiftHours = 0;
inline constexpr int kMinMaintenanceHours = 1;

// Nothing when `hours` lies within min ... 24, otherwise the operator's
// message naming the box and the allowed range.
std::optional<QString> hoursOutOfRange(int hours, const QString& field, int min);

} // namespace tabel
