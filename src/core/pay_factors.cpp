/*
 * Applies the day-off, shift and night factors to a norm price as exact Decimal products, with no
 * rounding here.
 */
#include "core/pay_factors.h"

using namespace Qt::StringLiterals;

namespace tabel {

Decimal shiftPiecePrice(const Decimal& normPrice, bool dayOff, int shift)
{
    static const Decimal two = Decimal::fromInt(2);
    static const Decimal third = *Decimal::parse(u"1.2"_qs);
    static const Decimal overtime = *Decimal::parse(u"1.5"_qs);
    Decimal price = normPrice;
    if (dayOff)
        price = price * two;
    // Shifts 3 and 4 exclude each other, and any other shift keeps the day-off price. For example,
    // a norm of 10 on a day off in shift 4 is 10 × 2 × 1.5 = 30.
    if (shift == 3)
        price = price * third;
    else if (shift == 4)
        price = price * overtime;
    return price;
}

Decimal maintenanceHourlyPrice(const Decimal& normPrice, bool dayOff, bool night)
{
    static const Decimal two = Decimal::fromInt(2);
    static const Decimal nightFactor = *Decimal::parse(u"1.2"_qs);
    Decimal price = normPrice;
    if (dayOff)
        price = price * two;
    if (night)
        price = price * nightFactor;
    return price;
}

} // namespace tabel
