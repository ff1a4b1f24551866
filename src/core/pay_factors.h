#pragma once

#include "core/decimal.h"

namespace tabel {

// The piece price of a shift record: the norm price doubled on a day off,
// then times 1.2 in the third shift or 1.5 in overtime (shift 4), so a
// day-off overtime pays three times the norm. Worked out on the decimal
// digits and kept to 4 places, half to even.
Decimal shiftPiecePrice(const Decimal& normPrice, bool dayOff, int shift);

// The hourly price of a maintenance or average-piecework record: the kind's
// norm price doubled on a day off, then times 1.2 at night: the exact
// decimal product, stored as it is (a norm of 10.1234 on a day off at night
// is 24.29616), so the record's money is the norm's to the last digit.
Decimal maintenanceHourlyPrice(const Decimal& normPrice, bool dayOff, bool night);

} // namespace tabel
